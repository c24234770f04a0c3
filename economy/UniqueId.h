#pragma once
// The persistent id of an object: the prefix of its saved keys (islands).
// Ids are assigned while designing (Utils::uniqID) and fixed in the scene,
// so the keys stay the same from run to run.
#include <map>
#include <string>

#include "platform/runtime/Component.h"

namespace game {

class UniqueId : public eng::Component {
    ENG_COMPONENT(UniqueId)
public:
    std::string uniqueId;

    // Kept for design tools; nothing fills or reads it during play.
    static std::map<std::string, eng::Ref<UniqueId>>& allGuids() {
        static std::map<std::string, eng::Ref<UniqueId>> guids;
        return guids;
    }

    static void DeclareFields(eng::Fields<UniqueId>& f) { f.Field("uniqueId", &UniqueId::uniqueId); }
};

}  // namespace game

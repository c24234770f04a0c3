#pragma once
// Which fish types may be caught. A type becomes catchable once a shop that
// buys it has opened: the shop stores name + "FishSatate" as true and calls
// UpdateStates. A type never locks again while the scene runs.
//
// Hooks:
//  OnCreate      sets Instance.
//  OnFirstFrame  resolves the catalogue, appends one locked entry per fish
//                type (after whatever the scene holds) and reads the stored
//                flags. Whether a shop opens before or after this does not
//                matter: either way the stored flag is read.
#include <string_view>
#include <vector>

#include "fishing/FishState.h"
#include "platform/runtime/Component.h"

namespace game {

class Definations;

class FishStates : public eng::Component {
    ENG_COMPONENT(FishStates)
public:
    static inline eng::Ref<FishStates> Instance;

    eng::Ref<Definations> defs;
    std::vector<FishState> fishStates;

    static void DeclareFields(eng::Fields<FishStates>& f);

    // `active` of the last entry with exactly this name; false when none.
    bool GetFishState(std::string_view name) const;
    // Reads the stored flag of every entry that is still locked.
    void UpdateStates();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
};

}  // namespace game

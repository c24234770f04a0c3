#pragma once
// Starts the analytics service and the social-network service (with
// `socialAppId` and the locale "en_US") before the first frame, and keeps its
// object across scene loads. A second one (the start scene entered again)
// destroys its own object, so the services start once per run.
#include <string>

#include "platform/runtime/Component.h"

namespace game {

class SDKInitter : public eng::Component {
    ENG_COMPONENT(SDKInitter)
public:
    std::string socialAppId;

    static void DeclareFields(eng::Fields<SDKInitter>& f) { f.Field("socialAppId", &SDKInitter::socialAppId); }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    static inline eng::Ref<SDKInitter> first_;
    bool duplicate_ = false;
};

}  // namespace game

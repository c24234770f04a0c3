/*
 * Starts the outside services from the first instance only.
 */
#include "shell/SDKInitter.h"

#include "platform/runtime/World.h"
#include "platform/services/Services.h"

namespace game {

void SDKInitter::OnCreate() {
    if (SDKInitter* first = first_.get(); first && first != this) {
        // Makes OnFirstFrame return early should it still run for this object.
        duplicate_ = true;
        world().Destroy(&gameObject());
        return;
    }
    first_ = this;
}

void SDKInitter::OnFirstFrame() {
    if (duplicate_) return;
    world().DontDestroyOnLoad(&gameObject());
    eng::Services::analytics().Initialize();
    eng::Services::social().Initialize(socialAppId, "en_US");
}

void SDKInitter::OnDestroy() {
    // The address check keeps a duplicate's destruction from clearing the first instance's entry.
    if (first_.Address() == this) first_.Reset();
}

}  // namespace game

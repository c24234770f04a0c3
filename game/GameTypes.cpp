// The game's before-first-frame order, in one place.
//
// The singletons the game controller looks up, and the components that
// must be ready when it starts, go first: the sound controller prepares its
// entries, the boat applies its model and finds its agent, the fishing range
// resolves the controller and every dock subscribes to mode changes, all
// before the game controller's start-up raises the first mode change and
// asks for the background music. Everything else runs in creation order.
#include "platform/scene/ComponentRegistry.h"

namespace game {

namespace {
const bool kOrderSet = [] {
    eng::ComponentRegistry::SetExecutionOrder({
        {"SoundsContoller", -100},
        {"ShipController", -90},
        {"FishingRange2", -80},
        {"DockController", -70},
        {"GameController", 0},
    });
    return true;
}();
}  // namespace

}  // namespace game

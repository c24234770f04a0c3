#pragma once
// The start scene's play button and loading bar: startGame loads "Main" in
// the background and fills the bar with the load's progress until "Main"
// replaces the start scene.
//
// startGame is bound to the play button in the scene file. It hides
// `playButton`, shows `loadingContainer` and then, in the same frame and once
// a frame after, sets `loadingBar`'s fill to progress / 0.9 (clamped to
// 0..1) while the load is not done. A second call while a load runs starts
// nothing. A load that fails (the platform logs why) leaves the start scene
// as it was before the press: the play button is shown again, the loading
// display hidden, and the player is told why on `loadingError` (a text,
// optional; shown only then, with the file and the field that failed), which
// stays until the next press. loadError() keeps the message for whoever
// drives the game (the autopilot ends its run on it).
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class MenuController : public eng::Component {
    ENG_COMPONENT(MenuController)
public:
    eng::Ref<eng::GameObject> loadingContainer;
    eng::Ref<eng::GameObject> playButton;
    eng::Ref<eng::Image> loadingBar;
    eng::Ref<eng::Text> loadingError;

    static void DeclareFields(eng::Fields<MenuController>& f) {
        f.Field("loadingContainer", &MenuController::loadingContainer).Required()
            .Field("playButton", &MenuController::playButton).Required()
            .Field("loadingBar", &MenuController::loadingBar).Required()
            .Field("loadingError", &MenuController::loadingError)
            .Method("startGame", &MenuController::startGame);
    }

    void startGame();
    // Why the last load of the main scene failed; empty while none has.
    const std::string& loadError() const { return loadError_; }

private:
    eng::Routine LoadRoutine();
    void ShowLoadError();
    bool loading_ = false;
    std::string loadError_;
};

}  // namespace game

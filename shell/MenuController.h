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
// display hidden.
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Image.h"

namespace game {

class MenuController : public eng::Component {
    ENG_COMPONENT(MenuController)
public:
    eng::Ref<eng::GameObject> loadingContainer;
    eng::Ref<eng::GameObject> playButton;
    eng::Ref<eng::Image> loadingBar;

    static void DeclareFields(eng::Fields<MenuController>& f) {
        f.Field("loadingContainer", &MenuController::loadingContainer).Required()
            .Field("playButton", &MenuController::playButton).Required()
            .Field("loadingBar", &MenuController::loadingBar).Required()
            .Method("startGame", &MenuController::startGame);
    }

    void startGame();

private:
    eng::Routine LoadRoutine();
    bool loading_ = false;
};

}  // namespace game

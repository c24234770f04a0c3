#include "shell/MenuController.h"

#include <algorithm>

#include "platform/scene/SceneManager.h"

namespace game {

namespace {
// The scene the game itself lives in.
constexpr const char* kMainScene = "Main";
}  // namespace

void MenuController::startGame() {
    // The button is hidden while loading, but code and scripts can still call.
    if (loading_) return;
    StartRoutine(LoadRoutine());
}

eng::Routine MenuController::LoadRoutine() {
    loading_ = true;
    std::shared_ptr<eng::AsyncOperation> op = eng::SceneManager::LoadSceneAsync(kMainScene);
    if (eng::GameObject* b = playButton.get()) b->SetActive(false);
    if (eng::GameObject* c = loadingContainer.get()) c->SetActive(true);
    // The platform reports at most 0.9 until the loaded scene is activated.
    while (!op->isDone()) {
        if (eng::Image* bar = loadingBar.get()) bar->fillAmount = std::clamp(op->progress() / 0.9f, 0.0f, 1.0f);
        co_await eng::NextFrame();
    }
    // Reached only when the start scene is still here: the load failed.
    loading_ = false;
    if (op->error().empty()) co_return;
    if (eng::GameObject* c = loadingContainer.get()) c->SetActive(false);
    if (eng::GameObject* b = playButton.get()) b->SetActive(true);
}

}  // namespace game

#include "shell/MenuController.h"

#include <algorithm>

#include "platform/runtime/GameObject.h"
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
    loadError_.clear();
    if (eng::Text* t = loadingError.get()) t->gameObject().SetActive(false);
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
    loadError_ = op->error();
    ShowLoadError();
}

void MenuController::ShowLoadError() {
    eng::Text* t = loadingError.get();
    if (!t) return;
    // The player's screen has no room for the content folder's path: the
    // file is named from there (scenes/Main.json), the rest as reported.
    std::string why = loadError_;
    const std::string root = eng::SceneManager::ContentDir() + "/";
    for (size_t at; (at = why.find(root)) != std::string::npos;) why.erase(at, root.size());
    t->text = "The game could not be loaded:\n" + why;
    t->gameObject().SetActive(true);
}

}  // namespace game

#pragma once
// Loading scenes by name from content/scenes/<name>.json.
//
// LoadScene switches at the start of the next frame: the active scene's
// objects are destroyed (except those kept with DontDestroyOnLoad), the
// scene-unloaded notification is raised, and the new scene's objects are
// built and created. LoadSceneAsync reads (a slice a frame) and parses the file on a
// background thread, reports progress, and switches on the first frame
// after the file is ready (and allowSceneActivation is true). LoadSceneImmediate
// switches at once, from inside any hook or callback (a button's click, a
// per-frame hook): what the running pass still holds of the old scene is
// skipped. A file that fails to load leaves the current scene running and
// says why in the log.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Scene.h"

namespace eng {

class World;

class AsyncOperation {
public:
    AsyncOperation() = default;
    // For loaders other than the scene loader (a test's scripted load):
    // progress while not done, then done with an error or none.
    void ReportProgress(float progress) { progress_.store(progress); }
    void Complete(std::string error = {}) {
        error_ = std::move(error);
        progress_.store(1.0f);
        done_.store(true);
    }

    // 0..0.8 while reading (a slice of the file per frame), 0.9 once parsed
    // and ready to switch, 1 when done.
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    bool allowSceneActivation = true;
    // Empty unless the load failed.
    std::string error() const;

private:
    friend class SceneLoaderSystem;
    std::atomic<float> progress_{0};
    std::atomic<bool> done_{false};
    std::string error_;
};

class SceneManager {
public:
    static Scene& GetActiveScene();
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Switches now; returns false (the error is logged) when the scene
    // cannot be loaded, and the current scene stays.
    static bool LoadSceneImmediate(const std::string& name);
    // Tests: LoadSceneAsync hands back what `loader` returns instead of
    // reading a file (an empty function restores the file loader).
    using AsyncLoader = std::function<std::shared_ptr<AsyncOperation>(const std::string& name)>;
    static void SetAsyncLoader(AsyncLoader loader);
    // Switches now (also from inside a hook); throws SceneLoadError on a bad
    // file, leaving the current scene as it was.
    static void LoadSceneNow(World& world, const std::string& name);

    // Where scene files are looked up: the content root (ContentRoot; the
    // build's content folder, or $FISHING_CONTENT when set).
    static std::string ContentDir();
    static void SetContentDir(std::string dir);
    static std::string ScenePath(const std::string& name);
};

}  // namespace eng

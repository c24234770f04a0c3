#pragma once
// Loading scenes by name from content/scenes/<name>.json.
//
// LoadScene switches at the start of the next frame: the active scene's
// objects are destroyed (except those kept with DontDestroyOnLoad), the
// scene-unloaded notification is raised, and the new scene's objects are
// built and created. LoadSceneAsync reads and parses the file on a
// background thread, reports progress, and switches on the first frame
// after the file is ready (and allowSceneActivation is true). A file that
// fails to load leaves the current scene running and says why.
#include <atomic>
#include <memory>
#include <string>

#include "platform/scene/Scene.h"

namespace eng {

class World;

class AsyncOperation {
public:
    // 0..0.9 while reading, 0.9 when ready to switch, 1 when done.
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
    // Switches now (outside any hook); throws SceneLoadError on a bad file.
    static void LoadSceneNow(World& world, const std::string& name);

    // Where scene files are looked up (default: the build's content folder,
    // or $FISHING_CONTENT when set).
    static std::string ContentDir();
    static void SetContentDir(std::string dir);
    static std::string ScenePath(const std::string& name);
};

}  // namespace eng

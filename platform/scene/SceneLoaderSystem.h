#pragma once
// Carries out scene switches for SceneManager at the start of a frame.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/EngineSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/serialize/Fields.h"

namespace eng {

class SceneLoaderSystem : public EngineSystem {
public:
    explicit SceneLoaderSystem(World& world) : world_(world) { order = -1000; }
    ~SceneLoaderSystem() override;

    void Request(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestAsync(const std::string& name);
    void OnFrameBegin(float dt) override;

    // Reads, builds and switches at once; throws SceneLoadError.
    void SwitchNow(const std::string& name, const Json& doc, const std::string& file);

private:
    // The frames seen since an async load began, for its reader's pace.
    struct Pace {
        std::mutex mutex;
        std::condition_variable wake;
        uint64_t frames = 0;
        bool cancelled = false;
    };
    struct Pending {
        std::string name;
        std::string file;
        std::shared_ptr<AsyncOperation> op;
        std::shared_ptr<Json> doc;
        std::shared_ptr<std::string> error;
        std::shared_ptr<std::atomic<bool>> ready;
        std::shared_ptr<Pace> pace;
        std::thread reader;
    };
    World& world_;
    std::vector<std::string> requests_;
    std::vector<std::unique_ptr<Pending>> pending_;
};

}  // namespace eng

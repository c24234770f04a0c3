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

class SceneFileReader;

class SceneLoaderSystem : public EngineSystem {
public:
    explicit SceneLoaderSystem(World& world) : EngineSystem(SystemOrder::SceneLoader), world_(world) {}
    ~SceneLoaderSystem() override;

    void Request(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestAsync(const std::string& name);
    void OnFrameBegin(float dt) override;

    // In lockstep, each frame waits until an async load's reader has done
    // that frame's share (one slice of the file, or the parse after the
    // last), so a load completes on the same frame however busy the machine
    // is. For runs with a fixed step, where game time does not follow the
    // clock; otherwise the reader keeps its own pace and frames never wait.
    void SetLockstep(bool on) { lockstep_ = on; }

    // Reads, builds and switches at once; throws SceneLoadError.
    void SwitchNow(const std::string& name, const Json& doc, const std::string& file);

private:
    // The frames seen since an async load began, for its reader's pace.
    struct Pace {
        std::mutex mutex;
        std::condition_variable wake;
        uint64_t frames = 0;
        bool cancelled = false;
        // Lockstep: the reader's side. `waitingFor` is the frame count it
        // waits for next; `finished` is set once nothing is left to do.
        std::condition_variable progressed;
        uint64_t waitingFor = 0;
        bool finished = false;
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
        // Without threads: the reading, stepped by the frame instead.
        std::shared_ptr<SceneFileReader> inlineReader;
    };
    void StepWithoutThread(Pending& p);
    World& world_;
    std::vector<std::string> requests_;
    std::vector<std::unique_ptr<Pending>> pending_;
    bool lockstep_ = false;
};

}  // namespace eng

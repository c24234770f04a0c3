#pragma once
// The one registry of background loops for the whole application: a hidden
// component on an object named "ShoalwiseThreadManager" that survives scene
// loads, made by the first DoTask (and again by a later one once it is gone).
//
// - Every frame (OnFrame) it signals each registered loop's wake event.
// - Any scene unload, the application's quit and its own destruction stop
//   every loop and empty the list; a stopped loop ends within about 100 ms
//   after its current pass.
// The list is guarded by one monitor, held only for the short list
// operations; callbacks never run under it. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/object/Callback.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Scene.h"
#include "platform/threads/Monitor.h"
#include "school/ThreadProcess.h"

namespace game::Shoalwise {

class ThreadManager : public eng::Component {
    ENG_COMPONENT(ThreadManager)
public:
    // The hidden carrier object and the manager on it (empty until the first task).
    static eng::Ref<eng::GameObject> instance;
    static eng::Ref<ThreadManager> singleton;

    // Starts a loop running callback and registers it.
    static std::shared_ptr<ThreadProcess> DoTask(std::function<void()> callback);
    // Stops the loop and unregisters it; harmless for a process already gone.
    static void EndTask(const std::shared_ptr<ThreadProcess>& process);

    // A copy of the registered loops, in order of registration.
    std::vector<std::shared_ptr<ThreadProcess>> processes();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    static void SetupSingleton();
    void Reset();
    void OnSceneIsUnloaded(const eng::Scene& scene);

    eng::Monitor processesLock_;
    std::vector<std::shared_ptr<ThreadProcess>> processes_;
    eng::CallbackList<>::Token quitToken_ = 0;
};

}  // namespace game::Shoalwise

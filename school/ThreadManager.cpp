/*
 * Keeps the list of background loops and wakes them once a frame. DoTask makes the manager if
 * needed, creates the process, which queues itself, and then registers it; EndTask takes out one
 * process and Reset all of them. Stopping only clears a flag, so neither waits for a callback in
 * progress.
 */
#include "school/ThreadManager.h"

#include <algorithm>
#include <mutex>

#include "platform/host/Application.h"
#include "platform/runtime/World.h"
#include "platform/threads/ThreadPool.h"

namespace game::Shoalwise {

eng::Ref<eng::GameObject> ThreadManager::instance;
eng::Ref<ThreadManager> ThreadManager::singleton;

void ThreadManager::SetupSingleton() {
    if (singleton) return;
    eng::World* world = eng::World::Current();
    if (!world) return;
    eng::GameObject* carrier = world->CreateObject("ShoalwiseThreadManager");
    carrier->hideFlags = eng::HideAndDontSave;
    world->DontDestroyOnLoad(carrier);
    instance = carrier;
    singleton = carrier->AddComponent<ThreadManager>();
    // Each loop holds a pool thread for its whole life: as many loops as
    // processors run at once, further ones wait for a free thread.
    const int processors = eng::ThreadPool::ProcessorCount();
    eng::ThreadPool::SetMinThreads(processors, processors);
    eng::ThreadPool::SetMaxThreads(processors, processors);
}

std::shared_ptr<ThreadProcess> ThreadManager::DoTask(std::function<void()> callback) {
    SetupSingleton();
    std::shared_ptr<ThreadProcess> process = ThreadProcess::Create(std::move(callback));
    // Without a world there is no manager: the loop still runs, unregistered, paced by its own
    // timeout, and the caller has to stop it.
    if (ThreadManager* m = singleton.get()) {
        std::lock_guard lock(m->processesLock_);
        m->processes_.push_back(process);
    }
    return process;
}

void ThreadManager::EndTask(const std::shared_ptr<ThreadProcess>& process) {
    if (!process) return;
    // Stopped before the manager is looked up, so this works even when the manager is gone.
    process->Stop();
    if (ThreadManager* m = singleton.get()) {
        std::lock_guard lock(m->processesLock_);
        std::erase(m->processes_, process);
    }
}

std::vector<std::shared_ptr<ThreadProcess>> ThreadManager::processes() {
    std::lock_guard lock(processesLock_);
    return processes_;
}

// The token is kept so that OnDestroy can take the handler off the application's list, which is
// not tied to this component.
void ThreadManager::OnCreate() { quitToken_ = eng::Application::quitting().Add(this, &ThreadManager::Reset); }

void ThreadManager::OnFirstFrame() { world().sceneUnloaded.Add(this, &ThreadManager::OnSceneIsUnloaded); }

void ThreadManager::OnFrame() {
    std::lock_guard lock(processesLock_);
    for (const auto& p : processes_)
        if (eng::AutoResetEvent* e = p->AutoEvt()) e->Set();
}

void ThreadManager::OnDestroy() {
    Reset();
    eng::Application::quitting().Remove(quitToken_);
}

void ThreadManager::Reset() {
    std::lock_guard lock(processesLock_);
    // Callbacks may still be running when this returns, so what they use must outlive their last
    // pass.
    for (const auto& p : processes_) p->Stop();
    processes_.clear();
}

void ThreadManager::OnSceneIsUnloaded(const eng::Scene&) { Reset(); }

}  // namespace game::Shoalwise

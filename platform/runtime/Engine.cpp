/*
 * Runs the program's life cycle: Start sets up the services, the world and the first scene, Run
 * steps frames until a limit or a quit request, and Stop tears everything down. The destructor
 * calls Stop, so cleanup also follows a failed Start.
 */
#include "platform/runtime/Engine.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "platform/audio/AudioManager.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/StoreCommitSystem.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "platform/threads/ThreadPool.h"

namespace eng {

namespace {
// Only requests the quit; Run notices it before its next frame, and teardown is left to Stop.
void OnSignal(int) { Application::Quit(); }

// Fades follow game time, after the frame's hooks asked for sounds.
class AudioUpdateSystem : public EngineSystem {
public:
    // Systems run lowest order first, so this one follows those with an order below 500.
    explicit AudioUpdateSystem(World&) { order = 500; }
    void OnFrame(float dt) override { AudioManager::Update(dt); }
    void OnSceneUnloaded(const Scene&) override { AudioManager::OnSceneUnloaded(); }
};
}  // namespace

Engine::Engine(RunnerOptions options) : options_(std::move(options)) {}

Engine::~Engine() { Stop(); }

bool Engine::Start() {
    if (!options_.log.empty() && !Log::ToFile(options_.log)) Log::Warning("cannot write the log file " + options_.log);
    if (!options_.content.empty()) SceneManager::SetContentDir(options_.content);
    Application::SetHeadless(options_.headless);
    // Cleared before the handlers are installed, so a signal arriving during the rest of Start is
    // not wiped out.
    Application::ClearQuitRequest();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (options_.seed) Random::InitState(*options_.seed);  // otherwise seeded from entropy

    std::string store = options_.store.empty() ? DefaultStorePath() : options_.store;
    std::error_code ec;
    // A bare file name has no parent path, so there is no directory to create. A creation error is
    // ignored here and shows up when the store is opened.
    if (auto dir = std::filesystem::path(store).parent_path(); !dir.empty()) std::filesystem::create_directories(dir, ec);
    // The store logs what it found (and any repair) itself.
    (void)SettingsStore::Open(store);

    AudioManager::Init(options_.headless);

    world_ = std::make_unique<World>();
    // Requested before the scene loads, so both systems are in place from its first frame; the
    // returned references are not needed.
    world_->GetSystem<StoreCommitSystem>();
    world_->GetSystem<AudioUpdateSystem>();
    try {
        if (!options_.inputScript.empty()) world_->GetSystem<InputSystem>().script().Load(options_.inputScript);
        SceneManager::LoadSceneNow(*world_, options_.scene);
    } catch (const std::exception& e) {
        error_ = e.what();
        Log::Error(error_);
        // started_ stays false, so Run returns 1, while Stop still shuts down the world made
        // above.
        return false;
    }
    started_ = true;
    return true;
}

// Needs the world, so call it only after Start and before Stop.
void Engine::Frame(float dt) { world_->Frame(dt); }

int Engine::Run() {
    if (!started_) return 1;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Without a frame limit this loops until a quit request; a limit of 3 runs frames 0, 1 and 2.
    for (uint64_t frame = 0; !options_.frames || frame < *options_.frames; ++frame) {
        if (Application::quitRequested()) break;
        float dt;
        // A fixed step neither reads the clock nor sleeps, so frames run as fast as they can.
        if (options_.dt) {
            dt = *options_.dt;
        } else {
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // Headless with measured time: keep to about 60 frames a second.
            if (dt < 1.0f / 60.0f) {
                std::this_thread::sleep_for(std::chrono::duration<float>(1.0f / 60.0f - dt));
                auto after = Clock::now();
                // last already equals now, so this adds just the time slept. A measured 4 ms plus
                // a sleep that took 13 ms gives a dt of 17 ms.
                dt += std::chrono::duration<float>(after - last).count();
                last = after;
            }
        }
        Frame(dt);
    }
    return 0;
}

// Order matters: quitting callbacks run while the world exists, the world goes before audio and
// the thread pool, and the store closes last so that earlier steps can still write to it. The flag
// makes a second call, such as the destructor's, do nothing.
void Engine::Stop() {
    if (stopped_) return;
    stopped_ = true;
    Application::quitting().Invoke();
    if (world_) world_->Shutdown();
    world_.reset();
    AudioManager::Shutdown();
    ThreadPool::Shutdown();
    SettingsCommitStatus closed = SettingsStore::Close();
    if (!closed) Log::Error("progress not saved: " + closed.message);
}

}  // namespace eng

#include "platform/host/Engine.h"

#include <epoxy/gl.h>
#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/audio/AudioManager.h"
#include "platform/content/ContentRoot.h"
#include "platform/gpu/GLContext.h"
#include "platform/host/Application.h"
#include "platform/host/MainLoop.h"
#include "platform/host/ProcessState.h"
#include "platform/host/StoreCommitSystem.h"
#include "platform/host/WebPage.h"
#include "platform/host/Window.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneLoaderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/ServiceRecords.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsStore.h"
#include "platform/threads/ThreadPool.h"
#include "platform/threads/Threads.h"
#include "platform/ui/Font.h"

namespace eng {

namespace {
void OnSignal(int) { Application::Quit(); }

// Fades follow game time, after the frame's hooks asked for sounds.
class AudioUpdateSystem : public EngineSystem {
public:
    explicit AudioUpdateSystem(World&) : EngineSystem(SystemOrder::Audio) {}
    void OnFrame(float dt) override { AudioManager::Update(dt); }
    void OnSceneUnloaded(const Scene&) override { AudioManager::OnSceneUnloaded(); }
};
}  // namespace

Engine::Engine(RunnerOptions options) : options_(std::move(options)) {}

void Engine::SetIdentity(std::string title, std::string iconFile) {
    title_ = std::move(title);
    iconFile_ = std::move(iconFile);
}

namespace {
// An X or Wayland display, or an SDL video driver chosen by hand (the
// offscreen one in tests).
bool HasDisplay() {
#if defined(__EMSCRIPTEN__)
    return true;  // the page's canvas
#endif
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}
}  // namespace

// A window when there is a display and no --headless; otherwise the same
// renderer into an offscreen target. Without any GL context the game still
// runs, undrawn.
void Engine::StartGraphics() {
    if (options_.noDraw) {
        options_.headless = true;
        return;
    }
    // FISHING_GL picks the context: the ES 3.0 level (the browser's) can be
    // run natively, on an ES context or on the desktop one held to it.
    std::string unknownApi;
    const GpuApi api = GpuApiFromEnvironment(&unknownApi);
    if (!unknownApi.empty())
        Log::Warning("FISHING_GL=" + unknownApi + " is none of gl, es, gl-as-es; using the desktop context");
    if (!options_.headless && HasDisplay()) {
        window_ = std::make_unique<Window>();
        GpuStatus opened = window_->Open(title_, options_.width, options_.height, api);
        if (opened) {
            if (!iconFile_.empty() && !window_->SetIcon(SceneManager::ContentDir() + "/" + iconFile_))
                Log::Warning("no window icon: cannot read " + SceneManager::ContentDir() + "/" + iconFile_);
            window_->onBackground = [this](bool background) { OnBackground(background); };
            Vec2i size = window_->drawableSize();
            target_ = std::make_unique<RenderTarget>(RenderTarget::Window(size.x, size.y));
        } else {
            Log::Warning("running headless: " + opened.reason);
            window_.reset();
        }
    }
    if (!window_) {
        options_.headless = true;
        headlessContext_ = std::make_unique<GLContext>();
        GpuStatus made = headlessContext_->InitHeadless(api);
        if (!made) {
            Log::Warning("no OpenGL context, nothing is drawn: " + made.reason);
            headlessContext_.reset();
            return;
        }
        target_ = std::make_unique<RenderTarget>();
        if (GpuStatus t = target_->Create(options_.width, options_.height); !t) {
            Log::Warning("no offscreen target, nothing is drawn: " + t.reason);
            target_.reset();
            return;
        }
    }
    renderer_ = std::make_unique<Renderer>();
    if (GpuStatus r = renderer_->Init(); !r) {
        Log::Warning("the renderer did not start, nothing is drawn: " + r.reason);
        renderer_.reset();
    } else if (renderer_->capabilities().level != GpuLevel::Gl43) {
        Log::Info(std::string("drawing at the ") + GpuLevelName(renderer_->capabilities().level) + " level on " +
                  (GLContext::Current() ? GLContext::Current()->Version() : std::string("?")));
    }
}

// Going to the background pauses the game, mutes it and saves; coming back
// resumes. The frame clock restarts so the pause is not one long frame.
// The window (natively) and the page (its tab hidden) both call it, so
// every step takes a repeat in its stride.
void Engine::OnBackground(bool background) {
    Application::SetPaused(background);
    MainLoop::Hold(background);
    if (background) {
        AudioManager::PauseAll();
        (void)SettingsStore::Commit();
    } else {
        AudioManager::ResumeAll();
        resumed_ = true;
    }
}

Engine::~Engine() { Stop(); }

bool Engine::Start() {
    if (!options_.log.empty() && !Log::ToFile(options_.log)) Log::Warning("cannot write the log file " + options_.log);
    // The input script is part of the command line: read it before anything
    // opens (the save among them), so a bad one touches nothing.
    InputScript script;
    if (!options_.inputScript.empty()) {
        try {
            script.Load(options_.inputScript);
        } catch (const InputScriptError& e) {
            error_ = e.what();
            startExitCode_ = 2;
            Log::Error(error_);
            return false;
        }
    }
    // So is the content folder: one that lacks a file the game reads is
    // named with the file before the save is created.
    if (!options_.content.empty()) SceneManager::SetContentDir(options_.content);
    if (!CheckContent()) return false;
    Application::SetHeadless(options_.headless);
    Application::ClearQuitRequest();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (options_.seed) Random::InitState(*options_.seed);  // otherwise seeded from entropy

    std::string store = options_.store.empty() ? DefaultStorePath() : options_.store;
    std::error_code ec;
    if (auto dir = std::filesystem::path(store).parent_path(); !dir.empty()) std::filesystem::create_directories(dir, ec);
    // The store opens (checks the file, takes the backup) while the graphics
    // and the audio device start: none needs the others, and the store and
    // the graphics each take tens of milliseconds. Nothing reads the store
    // before the world exists. The store logs what it found (and any repair)
    // itself.
    // Without threads (the browser) it opens on this thread once the
    // graphics and the audio have started.
    auto opened = std::async(Threads::Available() ? std::launch::async : std::launch::deferred,
                             [store] { (void)SettingsStore::Open(store); });
    // The local services record what they are asked beside the save.
    ServiceRecords::SetPath(store + ".events");

    StartGraphics();
    Application::SetHeadless(options_.headless);
    AudioManager::Init(options_.headless);
    opened.wait();

    script_ = script.commands();
    if (!StartWorld()) return false;
    started_ = true;
    WebPage::SetBackgroundHandler([this](bool background) { OnBackground(background); });
    return true;
}

bool Engine::CheckContent() {
    const std::string dir = ContentRoot::Dir();
    const std::string startScene = "scenes/" + options_.scene + ".json";
    std::vector<std::string> missing = ContentRoot::Missing(dir);
    if (!missing.empty()) {
        error_ = "the content folder " + dir + " lacks " + missing[0];
        const size_t listed = std::min<size_t>(missing.size(), 5);
        for (size_t i = 1; i < listed; ++i) error_ += ", " + missing[i];
        if (missing.size() > listed) error_ += " and " + std::to_string(missing.size() - listed) + " more files";
        error_ += " (a content folder holds the game's scenes, shaders, sounds, fonts and sprites)";
        startExitCode_ = 2;
        Log::Error(error_);
        return false;
    }
    // The start scene as the loader would name it (a scene that cannot be
    // loaded ends the run with status 1), only sooner.
    if (!ContentRoot::Missing(dir, {startScene}).empty()) {
        error_ = ContentRoot::Path(startScene) + ": cannot open the file: the content folder " + dir + " lacks " +
                 startScene;
        startExitCode_ = 1;
        Log::Error(error_);
        return false;
    }
    return true;
}

// The world and its first scene, on the store and services already up.
bool Engine::StartWorld() {
    world_ = std::make_unique<World>();
    world_->GetSystem<StoreCommitSystem>();
    world_->GetSystem<AudioUpdateSystem>();
    // With a fixed step a run is reproducible: scene loads keep pace with frames, not the clock.
    if (options_.dt) world_->GetSystem<SceneLoaderSystem>().SetLockstep(true);
    if (renderer_) world_->GetSystem<RenderSystem>().Attach(renderer_.get(), target_.get());
    // Headless, the autoplay's pictures are all anyone sees of the frames.
    if (renderer_ && !window_ && !options_.autoplayPictures.empty())
        world_->GetSystem<RenderSystem>().drawOnlyCaptures = true;
    try {
        if (!options_.inputScript.empty()) world_->GetSystem<InputSystem>().script().SetCommands(script_);
        SceneManager::LoadSceneNow(*world_, options_.scene);
    } catch (const std::exception& e) {
        error_ = e.what();
        startExitCode_ = 1;
        Log::Error(error_);
        return false;
    }
    return true;
}

namespace {
// The files of a save, as suffixes of its name: SQLite's journal pair, the
// store's backup and the local services' event file.
constexpr const char* kSaveCompanions[] = {"", "-wal", "-shm", ".bak", ".events"};
}  // namespace

bool Engine::StartOver(const std::string& setAsideSuffix) {
    namespace fs = std::filesystem;
    if (!started_ || stopped_) return false;
    auto fail = [this](std::string why) {
        error_ = std::move(why);
        Log::Error(error_);
        started_ = false;
        return false;
    };
    // Everything the game did ends as at quit, except the process itself.
    EndWorld();
    // A fresh install has baked no glyphs yet: each game starts from the
    // same state, so one game's memory compares with another's.
    Font::DropAtlases();
    if (SettingsCommitStatus closed = ProcessState::EndGame(); !closed)
        return fail("cannot start over: progress not saved: " + closed.message);

    // Moved aside, never removed or overwritten: a store named by mistake
    // loses nothing. Every target is checked before the first move.
    const std::string store = options_.store.empty() ? DefaultStorePath() : options_.store;
    // A name is taken when anything is there, a link included: following
    // it would call a dangling link or a loop free, and the move would then
    // replace the link.
    auto taken = [](const std::string& name) {
        std::error_code ec;
        // A name that cannot even be looked at counts as taken.
        return fs::symlink_status(name, ec).type() != fs::file_type::not_found;
    };
    for (const char* companion : kSaveCompanions)
        if (taken(store + setAsideSuffix + companion))
            return fail("cannot start over: " + store + setAsideSuffix + companion + " is in the way");
    for (const char* companion : kSaveCompanions) {
        const std::string from = store + companion;
        if (!taken(from)) continue;
        // No-replace, so a name that appears after the check is not lost either.
        const std::string to = store + setAsideSuffix + companion;
#if defined(__EMSCRIPTEN__)
        // The page's file system has no no-replace rename; nothing else runs
        // beside this one thread, so the check above still holds.
        if (std::rename(from.c_str(), to.c_str()) != 0)
#else
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
#endif
            return fail("cannot start over: cannot move " + from + " aside to " + to + ": " + std::strerror(errno));
    }

    ProcessState::StartGame({.store = store, .headless = options_.headless, .seed = options_.seed});
    if (!StartWorld()) {
        started_ = false;
        return false;
    }
    return true;
}

void Engine::Frame(float dt) { world_->Frame(dt); }

void Engine::WaitForDrawing() {
    if (renderer_ && GLContext::Current()) glFinish();
}

int Engine::Run() {
    if (!started_) return 1;
    BeginRun();
    while (RunFrame()) {
    }
    return FinishRun();
}

void Engine::BeginRun() { lastClock_ = std::chrono::steady_clock::now(); }

bool Engine::RunFrame() {
    using Clock = std::chrono::steady_clock;
    const float minFrame = 1.0f / 60.0f;
    if (!started_ || outOfFrames()) return false;
    if (Application::quitRequested()) return false;
    if (window_ && !window_->PumpEvents()) return false;
    // Paused with or without a window (the page hides an undrawn run too):
    // the world does not step.
    if (Application::isPaused()) {
        // The page calls again on its own schedule; natively wait here.
        if (!MainLoop::BrowserDriven()) {
            if (window_)
                window_->WaitEvent(100);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    if (window_) {
        Vec2i size = window_->drawableSize();
        if (target_ && (size.x != target_->width() || size.y != target_->height())) target_->Resize(size.x, size.y);
    } else if (target_) {
        // No window to ask: drags and taps are measured on the picture.
        Input::SetScreenSize(target_->width(), target_->height());
    }
    float dt;
    if (options_.dt) {
        dt = *options_.dt;
    } else {
        auto now = Clock::now();
        if (resumed_) {
            lastClock_ = now - std::chrono::milliseconds(16);
            resumed_ = false;
        }
        dt = std::chrono::duration<float>(now - lastClock_).count();
        // Headless with measured time keeps to about 60 frames a second
        // (a window waits for the display instead, and so does a page).
        if (!window_ && dt < minFrame && !MainLoop::BrowserDriven()) {
            std::this_thread::sleep_for(std::chrono::duration<float>(minFrame - dt));
            now = Clock::now();
            dt = std::chrono::duration<float>(now - lastClock_).count();
        }
        lastClock_ = now;
    }
    ++frame_;
    if (!options_.screenshot.empty() && options_.frames && frame_ == *options_.frames) RequestScreenshot();
    Frame(dt);
    if (window_) window_->Present();
    return true;
}

int Engine::FinishRun() {
    if (!started_) return 1;
    if (!options_.screenshot.empty() && !screenshotTaken_) {
        // No fixed frame count: draw one more frame, without moving time, for the picture.
        RequestScreenshot();
        Frame(0);
    }
    if (!options_.screenshot.empty()) {
        RenderSystem* rs = world_->FindSystem<RenderSystem>();
        if (!rs || !rendering() || !rs->lastCaptureOk()) {
            Log::Error("no screenshot written to " + options_.screenshot + (rendering() ? "" : ": nothing is drawn"));
            return 1;
        }
    }
    return Application::exitCode();
}

void Engine::RequestScreenshot() {
    if (RenderSystem* rs = world_->FindSystem<RenderSystem>()) rs->RequestCapture(options_.screenshot);
    screenshotTaken_ = true;
}

namespace {
// What StopBeforeExit leaves for the operating system, reachable from here so
// that a leak checker at exit does not count it.
struct LeftForProcessExit {
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<GLContext> context;
};
LeftForProcessExit* gLeftForProcessExit = nullptr;
}  // namespace

void Engine::EndWorld() {
    Services::analytics().EndSession();
    if (world_) world_->Shutdown();
    world_.reset();
}

void Engine::Stop() { Stop(false); }

void Engine::StopBeforeExit() { Stop(true); }

void Engine::Stop(bool processExits) {
    if (stopped_) return;
    stopped_ = true;
    WebPage::SetBackgroundHandler(nullptr);
    Application::quitting().Invoke();
    // The world's schools and meshes release GL objects: the context goes last.
    EndWorld();
    if (processExits && !gLeftForProcessExit && (renderer_ || target_ || headlessContext_))
        gLeftForProcessExit =
            new LeftForProcessExit{std::move(renderer_), std::move(target_), std::move(headlessContext_)};
    renderer_.reset();
    target_.reset();
    headlessContext_.reset();
    if (window_) window_->Close();
    window_.reset();
    AudioManager::Shutdown();
    ThreadPool::Shutdown();
    SettingsCommitStatus closed = SettingsStore::Close();
    if (!closed) Log::Error("progress not saved: " + closed.message);
}

}  // namespace eng

#pragma once
// Brings the engine up for a run of the game and tears it down: the world,
// the save store, randomness, audio, input, the first scene and the frame
// loop. The `fishing` executable is a thin shell around it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/RunnerOptions.h"
#include "platform/input/InputScript.h"

namespace eng {

class World;
class Window;
class GLContext;
class Renderer;
class RenderTarget;

class Engine {
public:
    explicit Engine(RunnerOptions options);
    ~Engine();

    // What the window shows: its title, and its icon, a PNG file named
    // relative to the content folder (empty: none). Set before Start.
    void SetIdentity(std::string title, std::string iconFile);

    // Sets everything up and loads the first scene. Returns false (with a
    // message in the log and in error()) when the run cannot start.
    bool Start();
    // Runs frames until --frames is reached or a quit is requested. Returns
    // the process exit code. After a StartOver it runs on; --frames counts
    // the frames of every run together.
    int Run();
    // Run in passes, for a loop that someone else drives (MainLoop, the
    // browser): BeginRun once, RunFrame until it returns false, then
    // FinishRun for the exit code. Run is exactly these three.
    void BeginRun();
    bool RunFrame();
    int FinishRun();
    // Starts the game over in this process as on a fresh install (the
    // runner's autoplay cycles): the world is torn down, the store closed and
    // its files (the save, its -wal, -shm, .bak and .events) moved aside to
    // the same names with `setAsideSuffix` after the save's name, the store
    // reopened empty, the process-wide services (analytics session, the
    // offline ad network, audio, randomness from --seed, the quit request)
    // back to their first state, and the first scene loaded again with the
    // input script from its start. Returns false, with the reason in the log
    // and in error(), when a file cannot be moved (nothing is overwritten)
    // or the scene does not load; the engine then only stops.
    bool StartOver(const std::string& setAsideSuffix);
    // Whether --frames has been reached.
    bool outOfFrames() const { return options_.frames && frame_ >= *options_.frames; }
    // Commits the store, raises the quit notification, releases everything.
    void Stop();
    // Stop for a process that exits right after: everything Stop does that a
    // player or the save can notice (the quit notification, the destroy
    // hooks, the audio device, the store's last commit, the window closed),
    // but the renderer's GL objects and a headless GL context are left for
    // the operating system to reclaim with the process. Tearing those down
    // first waits for the last frame's drawing to finish and the driver's
    // threads to wind down, which is most of the time a quit takes.
    // Use it only when nothing runs after it but the process's exit.
    void StopBeforeExit();

    World& world() { return *world_; }
    // True when frames are drawn (a GL context was made).
    bool rendering() const { return renderer_ != nullptr; }
    bool windowed() const { return window_ != nullptr; }
    bool started() const { return started_; }
    const std::string& error() const { return error_; }
    // The process exit code of a run that did not start: 2 when something
    // given on the command line is unusable (an input script that cannot be
    // read or parsed, a content folder that lacks a file the game reads), 1
    // otherwise (a scene that cannot be loaded).
    int startExitCode() const { return startExitCode_; }
    // One frame with this delta (tests and the runner).
    void Frame(float dt);
    // Waits until the GL driver has carried out every frame asked of it, so
    // that what it holds for frames in flight (a software driver bins whole
    // frames in memory) is given back before memory is measured. Nothing to
    // do when nothing is drawn.
    void WaitForDrawing();

private:
    void StartGraphics();
    // Whether the content folder has every file the game reads, and the
    // start scene; otherwise the error names what it lacks.
    bool CheckContent();
    bool StartWorld();
    // The game's end, short of the devices and the store: the analytics
    // session's record, then the world's destroy hooks, and the world gone.
    void EndWorld();
    void RequestScreenshot();
    void OnBackground(bool background);
    void Stop(bool processExits);

    RunnerOptions options_;
    std::string title_ = "Fishing";
    std::string iconFile_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GLContext> headlessContext_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<World> world_;
    // The input script's commands, read at start, for every start.
    std::vector<InputScript::Command> script_;
    uint64_t frame_ = 0;
    std::chrono::steady_clock::time_point lastClock_;
    std::string error_;
    int startExitCode_ = 1;
    bool started_ = false;
    bool resumed_ = false;
    bool screenshotTaken_ = false;
    bool stopped_ = false;
};

}  // namespace eng

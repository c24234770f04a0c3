// Start-up and quit as a player meets them: a fresh process on an existing
// save, headless (drawing into an offscreen target when the machine has a GL
// context, as the test machines' software GPU gives).
//
// StartToFirstFrame: from spawning the process to the end of its first
// frame of "Main". QuitAfterLastFrame: from the end of the last frame to
// the process being gone (the store's last commit, the destroy hooks, the
// audio device, the process exit; the GL objects are left to the exit, as the
// executable leaves them).
//
// Each iteration is one process: this program runs itself with --child, which
// does what the `fishing` executable does with `--headless --scene Main
// --frames 1` (start, run, stop) and writes the moment its last frame ended to a pipe. The save
// is made once, before the first iteration, by a child that plays two seconds
// (the auto-save has then written the mode and both bodies' places).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/host/Engine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string gSelf;

const std::string& Store() {
    static const std::string path = [] {
        fs::path dir = fs::temp_directory_path() / ("bench-start-quit-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        return (dir / "save.db").string();
    }();
    return path;
}

struct Run {
    bool ok = false;
    double startMs = 0;  // spawn to the end of the last (first) frame
    double quitMs = 0;   // end of the last frame to the process gone
};

// One child process playing `frames` frames on the save.
Run RunChild(int frames) {
    Run run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string fd = std::to_string(pipeFds[1]), frameCount = std::to_string(frames);
    std::vector<char*> argv = {gSelf.data(), const_cast<char*>("--child"), const_cast<char*>(Store().c_str()),
                               frameCount.data(), fd.data(), nullptr};
    pid_t pid = 0;
    const int64_t spawned = NowNs();
    int rc = posix_spawn(&pid, gSelf.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return run;
    }
    int64_t lastFrame = 0;
    ssize_t got = read(pipeFds[0], &lastFrame, sizeof lastFrame);
    int status = 0;
    waitpid(pid, &status, 0);
    const int64_t gone = NowNs();
    close(pipeFds[0]);
    run.ok = got == sizeof lastFrame && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.startMs = (lastFrame - spawned) / 1e6;
    run.quitMs = (gone - lastFrame) / 1e6;
    return run;
}

void EnsureSave(benchmark::State& state) {
    static bool made = RunChild(120).ok;
    if (!made) state.SkipWithError("the game did not start (see the child's log by running it by hand)");
}

// One process per iteration; `figure` picks which of its two times is reported.
void BM_StartQuit(benchmark::State& state, double Run::*figure) {
    EnsureSave(state);
    for (auto _ : state) {
        Run run = RunChild(1);
        if (!run.ok) {
            state.SkipWithError("the game did not start");
            break;
        }
        state.SetIterationTime(run.*figure / 1e3);
    }
}
BENCHMARK_CAPTURE(BM_StartQuit, StartToFirstFrame, &Run::startMs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_StartQuit, QuitAfterLastFrame, &Run::quitMs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// The child: the executable's own sequence, with the end of the last frame
// stamped for the parent.
int Child(const char* store, int frames, int fd) {
    eng::RunnerOptions options;
    options.headless = true;
    options.frames = static_cast<uint64_t>(frames);
    options.dt = 1.0f / 60.0f;
    options.seed = 1;
    options.store = store;
    // Straight into the game, as a player coming back meets it once past the
    // start screen: the first frame timed is the first frame of "Main".
    options.scene = "Main";
    game::RegisterGameTypes();
    eng::Engine engine(options);
    if (!engine.Start()) return 1;
    int code = engine.Run();
    const int64_t lastFrame = NowNs();
    if (write(fd, &lastFrame, sizeof lastFrame) != sizeof lastFrame) code = 1;
    close(fd);
    engine.StopBeforeExit();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    gSelf = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(fs::path(Store()).parent_path());
    return 0;
}

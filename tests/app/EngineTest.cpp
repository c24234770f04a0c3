#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SaveFile.h"
#include "TestPaths.h"
#include "platform/content/ContentDir.h"
#include "platform/audio/AudioManager.h"
#include "platform/host/Application.h"
#include "platform/host/Engine.h"
#include "platform/host/WebPage.h"
#include "platform/log/Log.h"
#include "platform/runtime/World.h"
#include "platform/storage/SettingsStore.h"

using namespace eng;

namespace {

TEST(EngineTest, GoingToTheBackgroundPausesMutesAndSaves) {
    // SDL's offscreen video driver gives a real window and GL context
    // without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Gone with its backup on both ends, so that the open below cannot
    // restore what an earlier run left.
    const testsupport::SaveFile store("engine-bg");
    RunnerOptions options;
    options.frames = 3;
    options.dt = 0.02f;
    options.scene = "LitScene";
    options.content = FISHING_TEST_DATA;
    options.store = store.path();
    Engine engine(options);
    ASSERT_TRUE(engine.Start()) << engine.error();
    if (!engine.windowed()) GTEST_SKIP() << "no offscreen SDL window here";
    engine.Frame(0.02f);

    SettingsStore::SetInt("TotalCoins", 42);
    ASSERT_TRUE(SettingsStore::HasPendingWrites());
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);  // the event filter sees it at once
    EXPECT_TRUE(Application::isPaused());
    EXPECT_TRUE(AudioManager::IsPaused());
    EXPECT_FALSE(SettingsStore::HasPendingWrites());

    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    EXPECT_FALSE(Application::isPaused());
    EXPECT_FALSE(AudioManager::IsPaused());
    EXPECT_EQ(engine.Run(), 0);
    engine.Stop();
    unsetenv("SDL_VIDEODRIVER");

    // The committed balance is in the file.
    ASSERT_TRUE(SettingsStore::Open(store.path()).Clean());
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 42);
    SettingsStore::UseInMemory();
}

// The page hiding is the browser's background, and an undrawn run has no
// window to report it: the page's call must pause the world all the same,
// and once the engine has stopped it must reach nothing.
TEST(EngineTest, AHiddenPagePausesTheWorldWithoutAWindow) {
    const testsupport::SaveFile store("engine-hidden");
    RunnerOptions options;
    options.frames = 3;
    options.dt = 0.02f;
    options.noDraw = true;
    options.scene = "LitScene";
    options.content = FISHING_TEST_DATA;
    options.store = store.path();
    {
        Engine engine(options);
        ASSERT_TRUE(engine.Start()) << engine.error();
        ASSERT_FALSE(engine.windowed());
        engine.BeginRun();
        ASSERT_TRUE(engine.RunFrame());
        const uint64_t stepped = engine.world().time().frameCount;
        const double time = engine.world().time().time;

        SettingsStore::SetInt("TotalCoins", 42);
        WebPage::SetHidden(true);
        EXPECT_TRUE(Application::isPaused());
        EXPECT_TRUE(AudioManager::IsPaused());
        EXPECT_FALSE(SettingsStore::HasPendingWrites());
        // Still running, but the world does not step and --frames is not spent.
        EXPECT_TRUE(engine.RunFrame());
        EXPECT_TRUE(engine.RunFrame());
        EXPECT_EQ(engine.world().time().frameCount, stepped);
        EXPECT_EQ(engine.world().time().time, time);

        WebPage::SetHidden(false);
        EXPECT_FALSE(Application::isPaused());
        EXPECT_FALSE(AudioManager::IsPaused());
        EXPECT_EQ(engine.Run(), 0);
        EXPECT_EQ(engine.world().time().frameCount, stepped + 2);
        engine.Stop();
    }
    WebPage::SetHidden(true);
    EXPECT_FALSE(Application::isPaused());
    EXPECT_FALSE(AudioManager::IsPaused());

    ASSERT_TRUE(SettingsStore::Open(store.path()).Clean());
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 42);
    SettingsStore::UseInMemory();
}

}  // namespace

namespace {

// The window carries the game's title and its icon from the content folder;
// an icon that cannot be read is a warning, not a failed start.
TEST(EngineTest, TheWindowHasTheGamesTitleAndIcon) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto store = std::filesystem::temp_directory_path() / ("engine-title-" + std::to_string(::getpid()) + ".db");
    // One icon that can be read and one that cannot; the start has to succeed with both.
    for (const char* icon : {"sprites/app_icon.png", "sprites/no_such_icon.png"}) {
        SCOPED_TRACE(icon);
        // The second round must not begin with the settings of the first.
        std::filesystem::remove(store);
        RunnerOptions options;
        options.frames = 1;
        options.dt = 0.02f;
        options.content = FISHING_CONTENT_DIR;
        options.store = store.string();
        // Set up before the engine, so that warnings logged during the start are captured.
        ScopedLogCapture log;
        Engine engine(options);
        engine.SetIdentity("Fishing Island", icon);
        ASSERT_TRUE(engine.Start()) << engine.error();
        if (!engine.windowed()) GTEST_SKIP() << "no offscreen SDL window here";
        // SDL returns the window of the GL context current on this thread, so the test needs no
        // access to the engine's own window.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(SDL_GetWindowTitle(window), "Fishing Island");
        // Both sides are false for the readable icon and true for the missing one, so a needless
        // warning fails the test just as a missing one does.
        EXPECT_EQ(log.Contains(LogLevel::Warning, "no window icon"), std::string(icon) != "sprites/app_icon.png");
        engine.Stop();
    }
    unsetenv("SDL_VIDEODRIVER");
    SettingsStore::UseInMemory();
    // Covers the store file itself and the side files that may lie beside it; removing a file that
    // does not exist is no error.
    for (const char* end : {"", "-wal", "-shm", ".bak", ".events"}) std::filesystem::remove(store.string() + end);
}

}  // namespace

namespace {

// Starting over moves the save's files aside and never over anything: a link
// at a target name is in the way whether or not it leads anywhere.
TEST(EngineTest, StartingOverRefusesEveryNameInTheWayLinksIncluded) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        void (*make)(const std::string& target);
    };
    const Case cases[] = {
        {"regular file", [](const std::string& t) { std::ofstream(t) << "x"; }},
        {"directory", [](const std::string& t) { fs::create_directory(t); }},
        {"dangling link", [](const std::string& t) { fs::create_symlink("/nonexistent/x", t); }},
        {"link loop", [](const std::string& t) { fs::create_symlink(t, t); }},
    };
    const fs::path dir = fs::temp_directory_path() / ("engine-over-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        for (const char* companion : {"", ".events"}) {
            SCOPED_TRACE(std::string(c.name) + " at the target of '" + companion + "'");
            fs::remove_all(dir);
            fs::create_directories(dir);
            const std::string store = (dir / "save.db").string();
            RunnerOptions options;
            options.noDraw = true;
            options.headless = true;
            options.dt = 0.02f;
            options.scene = "Tiny";
            options.content = FISHING_TEST_DATA;
            options.store = store;
            Engine engine(options);
            ASSERT_TRUE(engine.Start()) << engine.error();
            SettingsStore::SetInt("TotalCoins", 7);
            engine.Frame(0.02f);
            const std::string target = store + ".cycle-1" + companion;
            c.make(target);
            const fs::file_type before = fs::symlink_status(target).type();

            ScopedLogCapture log;
            EXPECT_FALSE(engine.StartOver(".cycle-1"));
            EXPECT_NE(engine.error().find(target + " is in the way"), std::string::npos) << engine.error();
            EXPECT_EQ(fs::symlink_status(target).type(), before) << "the name in the way is left as it was";
            EXPECT_TRUE(fs::exists(store)) << "the save stays where it was";
            engine.Stop();
        }
    }
    SettingsStore::UseInMemory();
    fs::remove_all(dir);
}

}  // namespace

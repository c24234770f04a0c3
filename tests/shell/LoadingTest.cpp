// The start scene's loading bar and the scene switches: the bar follows the
// load's progress (scripted here, so every value can be chosen), a failed
// load gives the play button back, and the back key and a bound button
// switch scenes within the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "Recorder.h"
#include "TestPaths.h"
#include "TestWorld.h"
#include "platform/content/ContentDir.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/ScriptedAdNetwork.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "shell/AdsManager.h"
#include "shell/MenuController.h"
#include "shell/SDKInitter.h"

namespace {

using eng::AsyncOperation;
using eng::SceneManager;
using game::MenuController;

// A start screen built in code, with a load the test drives.
struct Menu : testsupport::TestWorld {
    Menu() {
        SceneManager::SetAsyncLoader([this](const std::string& name) {
            requested.push_back(name);
            return op;
        });
        eng::GameObject* root = Create("Menu");
        menu = Add<MenuController>(root);
        play = Create("Play");
        loading = Create("Loading");
        loading->SetActive(false);
        bar = Add<eng::Image>(Create("Bar"));
        bar->fillAmount = 0.25f;  // as designed
        menu->playButton = play;
        menu->loadingContainer = loading;
        menu->loadingBar = bar;
        Step();
    }
    ~Menu() { SceneManager::SetAsyncLoader(nullptr); }

    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
    std::vector<std::string> requested;
    MenuController* menu;
    eng::GameObject* play;
    eng::GameObject* loading;
    eng::Image* bar;
};

TEST(LoadingBar, FillsWithProgressOverNineTenthsAndIsFullFromThereOn) {
    Menu m;
    m.op->ReportProgress(0.18f);
    m.menu->startGame();
    // In the same frame as the press.
    EXPECT_FLOAT_EQ(m.bar->fillAmount, 0.2f);
    EXPECT_FALSE(m.play->activeSelf());
    EXPECT_TRUE(m.loading->activeSelf());
    EXPECT_EQ(m.requested, std::vector<std::string>{"Main"});

    const struct {
        float progress, fill;
    } cases[] = {{0.45f, 0.5f}, {0.0f, 0.0f}, {0.9f, 1.0f}, {0.95f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        m.op->ReportProgress(c.progress);
        m.Step();
        EXPECT_FLOAT_EQ(m.bar->fillAmount, c.fill) << "progress " << c.progress;
    }
}

TEST(LoadingBar, ALoadDoneInItsFirstFrameLeavesTheDesignedFill) {
    Menu m;
    m.op->Complete();
    m.menu->startGame();
    m.Step(0.02f, 3);
    EXPECT_FLOAT_EQ(m.bar->fillAmount, 0.25f);
}

// The press hides the button; a load that fails must not leave the player
// on a screen with nothing to press. While a load runs, a second call starts
// nothing.
TEST(LoadingBar, AFailedLoadShowsThePlayButtonAgainAndASecondPressWhileLoadingStartsNothing) {
    Menu m;
    m.menu->startGame();
    m.Step();
    m.menu->startGame();
    m.Step();
    EXPECT_EQ(m.requested.size(), 1u);

    m.op->Complete("no such scene");
    m.Step();
    EXPECT_TRUE(m.play->activeSelf());
    EXPECT_FALSE(m.loading->activeSelf());

    // And the button works again.
    m.op = std::make_shared<AsyncOperation>();
    m.menu->startGame();
    EXPECT_EQ(m.requested.size(), 2u);
    EXPECT_FALSE(m.play->activeSelf());
}

// Not only a log line: the start screen says why, with the file (from the
// content folder on) and the field, until the next press.
TEST(LoadingBar, AFailedLoadTellsThePlayerWhyOnTheStartScreenUntilTheNextPress) {
    Menu m;
    eng::GameObject* box = m.Create("LoadError");
    box->SetActive(false);
    m.menu->loadingError = m.Add<eng::Text>(box);
    const std::string why = SceneManager::ContentDir() +
                            "/scenes/Main.json: object 'TunaIsland', component 'IslandController', field 'price': "
                            "value -150 is outside the range 0..1000000000";
    m.menu->startGame();
    m.Step();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_TRUE(m.menu->loadError().empty());
    m.op->Complete(why);
    m.Step();
    EXPECT_TRUE(box->activeSelf());
    const std::string& shown = m.menu->loadingError->text;
    EXPECT_NE(shown.find("could not be loaded"), std::string::npos) << shown;
    EXPECT_NE(shown.find("scenes/Main.json: object 'TunaIsland', component 'IslandController', field 'price'"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find(SceneManager::ContentDir()), std::string::npos) << "no room for the folder: " << shown;
    EXPECT_EQ(m.menu->loadError(), why) << "the whole message for whoever drives the game";

    m.op = std::make_shared<AsyncOperation>();
    m.menu->startGame();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_TRUE(m.menu->loadError().empty());
}

TEST(LoadingBar, AMainThatCannotBeLoadedIsLoggedAndGivesTheButtonBack) {
    // The real loader, pointed at a content folder without "Main".
    testsupport::TestWorld t;
    SceneManager::SetContentDir(FISHING_TEST_DATA);
    eng::ScopedLogCapture log;
    MenuController* menu = t.Add<MenuController>(t.Create("Menu"));
    eng::GameObject* play = t.Create("Play");
    menu->playButton = play;
    t.Step();
    menu->startGame();
    // The file is looked for on the loader's thread.
    for (int i = 0; i < 500 && !play->activeSelf(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        t.Step();
    }
    SceneManager::SetContentDir(FISHING_CONTENT_DIR);
    EXPECT_TRUE(play->activeSelf());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "\"Main\" not loaded")) << "the error is not logged";
}

// Scenes from tests/data/scenes: ShellMenu (ads manager, SDK starter, a
// button bound to SceneLoad.LoadScene("ShellGame")) and ShellGame (QuitDemo
// back to ShellMenu).
struct Scenes : testsupport::TestWorld {
    Scenes() {
        eng::SettingsStore::UseInMemory();
        SceneManager::SetContentDir(FISHING_TEST_DATA);
        SceneManager::LoadSceneNow(world(), "ShellMenu");
        Step();
    }
    ~Scenes() { SceneManager::SetContentDir(FISHING_CONTENT_DIR); }
    std::string Active() { return world().activeScene().name(); }
    eng::ScriptedAdNetwork ads;
};

TEST(SceneSwitch, TheBackKeyReturnsToTheMenuInTheSameFrameAndABoundButtonLoadsAtOnce) {
    Scenes s;
    ASSERT_TRUE(s.world().GetSystem<eng::UiSystem>().Click("Go"));
    EXPECT_EQ(s.Active(), "ShellGame") << "the bound LoadScene did not switch at once";
    ASSERT_NE(s.world().Find("GameMarker"), nullptr);

    s.Step();
    EXPECT_EQ(s.Active(), "ShellGame");
    testsupport::HookLog().clear();
    s.Script(std::to_string(s.time()) + " key back");
    s.Step();
    EXPECT_EQ(s.Active(), "ShellMenu");
    EXPECT_EQ(s.world().Find("GameMarker"), nullptr);
    EXPECT_NE(s.world().Find("Go"), nullptr);
    // QuitDemo runs first in the per-frame pass (after the frame's physics
    // step): the game scene's later component is gone before its turn and
    // hears nothing more from the frame.
    EXPECT_EQ(testsupport::HooksOf("game"), (std::vector<std::string>{"physics", "disable", "destroy"}));
}

// Both services objects survive loads, and the start scene makes them anew
// each time it is entered: the network is started once and hears one
// listener however often the player comes back.
TEST(SceneSwitch, TwoTripsBackToTheMenuLeaveOneManagerAndOneListener) {
    Scenes s;
    for (int trip = 0; trip < 2; ++trip) {
        ASSERT_TRUE(s.world().GetSystem<eng::UiSystem>().Click("Go"));
        s.Step();
        s.Script(std::to_string(s.time()) + " key back");
        s.Step();
        ASSERT_EQ(s.Active(), "ShellMenu");
        s.Step(0.02f, 2);
    }
    EXPECT_EQ(s.world().FindObjectsOfType<game::AdsManager>().size(), 1u);
    EXPECT_EQ(s.world().FindObjectsOfType<game::SDKInitter>().size(), 1u);
    EXPECT_EQ(s.ads.listenerCount(), 1u);
    ASSERT_EQ(s.ads.initializations().size(), 1u);
    EXPECT_EQ(s.ads.initializations()[0].gameId, "android-7");
    EXPECT_TRUE(s.ads.initializations()[0].testMode);
    EXPECT_EQ(game::AdsManager::Instance.get(), s.world().FindObjectOfType<game::AdsManager>());
}

}  // namespace

namespace {

// The start scene as shipped, loading the real "Main" behind its bar: the
// file is read a slice a frame, so the bar is seen to grow over several
// frames before "Main" replaces the start scene. Frames here take a couple
// of milliseconds of real time, as on a device.
TEST(StartScene, PlayLoadsMainWhileTheBarFillsOverSeveralFrames) {
    eng::SettingsStore::UseInMemory();
    eng::ScriptedAdNetwork ads;
    testsupport::TestWorld t;
    SceneManager::LoadSceneNow(t.world(), "Start");
    t.Step();
    eng::GameObject* barObject = t.world().Find("Loading Bar");
    ASSERT_EQ(barObject, nullptr) << "the loading display shows before play is pressed";
    ASSERT_TRUE(t.world().GetSystem<eng::UiSystem>().Click("Play"));
    barObject = t.world().Find("Loading Bar");
    ASSERT_NE(barObject, nullptr);
    EXPECT_EQ(t.world().Find("Play"), nullptr);
    const eng::Ref<eng::Image> bar = barObject->GetComponent<eng::Image>();
    std::vector<float> fills;
    for (int frames = 0; frames < 1000 && bar; ++frames) {
        fills.push_back(bar->fillAmount);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        t.Step();
    }
    ASSERT_EQ(t.world().activeScene().name(), "Main");
    std::string seen;
    for (float f : fills) seen += std::to_string(f) + " ";
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << seen;
    EXPECT_GE(std::count_if(fills.begin(), fills.end(), [](float f) { return f > 0 && f < 1; }), 3) << seen;
    // The services live on in "Main".
    EXPECT_NE(t.world().FindObjectOfType<game::AdsManager>(), nullptr);
    EXPECT_NE(t.world().FindObjectOfType<game::SDKInitter>(), nullptr);
}

}  // namespace

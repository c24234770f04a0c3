// The headless input script: what parses, what is refused (naming file and
// line), and that each command takes effect in the frame its time comes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Joystick.h"
#include "support/TestWorld.h"

using eng::Input;
using eng::InputScript;
using eng::InputScriptError;
using eng::Vec2;
using Kind = eng::InputScript::Command::Kind;

namespace {

TEST(InputScriptParse, GoodLines) {
    const std::string text =
        "# a comment line\n"
        "\n"
        "  0.5 stick 0.25 -1   # trailing comment\r\n"
        "0 click Shop Panel/Buy Button\n"
        "2 tap 0 1\n"
        "1.25\tkey back\n"
        "0.5 stick 0 0\n"
        "+3 stick 3 4";
    auto cmds = InputScript::Parse(text, "run.txt");
    ASSERT_EQ(cmds.size(), 6u);
    // Sorted by time; the two at 0.5 keep their file order.
    EXPECT_EQ(cmds[0].kind, Kind::Click);
    EXPECT_EQ(cmds[0].objectName, "Shop Panel/Buy Button");
    EXPECT_EQ(cmds[1].kind, Kind::Stick);
    EXPECT_EQ(cmds[1].point, Vec2(0.25f, -1));
    EXPECT_EQ(cmds[1].line, 3);
    EXPECT_EQ(cmds[2].point, Vec2(0, 0));
    EXPECT_EQ(cmds[2].line, 7);
    EXPECT_EQ(cmds[3].kind, Kind::KeyBack);
    EXPECT_DOUBLE_EQ(cmds[3].time, 1.25);
    EXPECT_EQ(cmds[4].kind, Kind::Tap);
    EXPECT_EQ(cmds[4].point, Vec2(0, 1));
    EXPECT_DOUBLE_EQ(cmds[5].time, 3.0);
    EXPECT_TRUE(InputScript::Parse("# nothing\n\n   \n", "empty.txt").empty());
}

TEST(InputScriptParse, MalformedLinesNameFileLineAndProblem) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"abc stick 0 0", "time \"abc\" is not a number"},
        {"-1 stick 0 0", "negative"},
        {"1.5s stick 0 0", "not a number"},
        {"nan stick 0 0", "not a finite number"},
        {"1", "missing command"},
        {"1 jump", "unknown command \"jump\""},
        {"1 stick 0", "missing stick y"},
        {"1 stick 0 x", "stick y \"x\" is not a number"},
        {"1 stick 0 0 0", "unexpected \"0\""},
        {"1 tap 0.5 1.5", "off the screen"},
        {"1 tap 0.5", "missing tap y"},
        {"1 click", "click needs an object name"},
        {"1 click   # only a comment", "click needs an object name"},
        {"1 key", "key needs a key name"},
        {"1 key enter", "unknown key \"enter\""},
        {"1 key back now", "unexpected \"now\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = "# header\n0 stick 1 0\n" + std::string(c.line) + "\n5 key back\n";
        try {
            InputScript::Parse(text, "scripts/bad.txt");
            ADD_FAILURE() << "accepted";
        } catch (const InputScriptError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("scripts/bad.txt:3: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
            EXPECT_EQ(e.line, 3);
        }
    }
}

TEST(InputScriptLoad, ReadsAFileAndNamesAMissingOne) {
    const auto dir = std::filesystem::path(::testing::TempDir());
    const auto path = (dir / "nav_input_script.txt").string();
    std::ofstream(path) << "0.1 key back\n0.2 jump\n";
    InputScript s;
    try {
        s.Load(path);
        ADD_FAILURE() << "accepted";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(path + ":2:"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(s.commands().empty()) << "a failed load keeps what the script had";
    std::ofstream(path) << "0.1 key back\n";
    s.Load(path);
    EXPECT_EQ(s.commands().size(), 1u);
    std::filesystem::remove(path);

    const auto missing = (dir / "no_such_script.txt").string();
    try {
        s.Load(missing);
        ADD_FAILURE() << "accepted";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
}

TEST(InputScriptRun, CommandsTakeEffectInTheFrameTheirTimeComes) {
    testsupport::TestWorld t;
    auto* stick = t.Add<eng::Joystick>(t.Create("Joystick"));
    InputScript& script = t.world().GetSystem<eng::InputSystem>().script();
    script.SetCommands(InputScript::Parse(
        "1.0 stick 0 0\n"
        "0.5 key back\n"
        "0.3 click Play\n"
        "0.3 tap 0.25 0.75\n"
        "0.1 stick 1 0\n"
        "0.04 stick 3 4\n",
        "run.txt"));
    std::vector<std::pair<int, std::string>> clicks;
    std::vector<std::pair<int, Vec2>> taps;
    int frame = 0;
    script.onClick.Add([&](const std::string& name) { clicks.emplace_back(frame, name); });
    script.onTap.Add([&](Vec2 p) {
        taps.emplace_back(frame, p);
        // The pointer press of a tap is already input of this frame.
        EXPECT_TRUE(Input::GetPointerPressed());
    });

    std::vector<int> backFrames;
    for (frame = 1; frame <= 60; ++frame) {
        t.Step(0.02f);
        const Vec2 d = stick->Direction();
        if (frame < 2) EXPECT_EQ(d, Vec2(0, 0)) << frame;
        else if (frame < 5) EXPECT_EQ(d, Vec2(0.6f, 0.8f)) << frame << " (clamped to length 1)";
        else if (frame < 50) EXPECT_EQ(d, Vec2(1, 0)) << frame;
        else EXPECT_EQ(d, Vec2(0, 0)) << frame;
        if (Input::GetBackKeyDown()) backFrames.push_back(frame);
        if (frame == 15) {
            EXPECT_TRUE(Input::GetPointerReleased());
            EXPECT_FALSE(Input::pointerDown());
            EXPECT_EQ(Input::pointerPosition(), Vec2(0.25f, 0.75f));
        }
    }
    EXPECT_EQ(backFrames, std::vector<int>{25});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(15, std::string("Play")));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, 15);
    EXPECT_TRUE(script.finished());
}

}  // namespace

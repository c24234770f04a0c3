// The headless input script: what parses, what is refused (naming file and
// line), and that each command takes effect in the frame its time comes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Joystick.h"
#include "platform/serialize/InputFile.h"
#include "support/TestWorld.h"

using eng::Input;
using eng::InputScript;
using eng::InputScriptError;
using eng::Vec2;
using Kind = eng::InputScript::Command::Kind;

namespace {

// Covers the spellings the parser accepts: indentation, blank lines, trailing comments, a carriage
// return before the newline, a tab as separator, a plus sign and a last line without a newline.
// Eight lines give six commands, as the first is a comment and the second is empty.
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
    // The name runs on over its inner spaces, unlike the numeric arguments, which end at a space.
    EXPECT_EQ(cmds[0].objectName, "Shop Panel/Buy Button");
    EXPECT_EQ(cmds[1].kind, Kind::Stick);
    EXPECT_EQ(cmds[1].point, Vec2(0.25f, -1));
    EXPECT_EQ(cmds[1].line, 3);
    EXPECT_EQ(cmds[2].point, Vec2(0, 0));
    EXPECT_EQ(cmds[2].line, 7);
    EXPECT_EQ(cmds[3].kind, Kind::KeyBack);
    EXPECT_DOUBLE_EQ(cmds[3].time, 1.25);
    EXPECT_EQ(cmds[4].kind, Kind::Tap);
    // The edges 0 and 1 still count as on the screen; 1.5 is refused in the next test.
    EXPECT_EQ(cmds[4].point, Vec2(0, 1));
    EXPECT_DOUBLE_EQ(cmds[5].time, 3.0);
    // A script without commands is valid and gives an empty list, not an error.
    EXPECT_TRUE(InputScript::Parse("# nothing\n\n   \n", "empty.txt").empty());
}

TEST(InputScriptParse, MalformedLinesNameFileLineAndProblem) {
    struct Case {
        const char* line;
        // Matched anywhere in the message, so a case needs to give only the telling words.
        const char* problem;
    };
    // Some literals are split in two because a hex escape swallows the hex digits after it:
    // unsplit, the c of "ck" would become part of the \x01 escape.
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
        // Past the float range a stick would become infinite, then a NaN
        // direction that the auto-save stores.
        {"1 stick 1e300 1e300", "stick x \"1e300\" is out of range"},
        {"1 stick 0 -4e38", "stick y \"-4e38\" is out of range"},
        {"1 stick 0 1e400", "stick y \"1e400\" is out of range"},
        {"1 stick inf 0", "stick x \"inf\" is not a finite number"},
        {"1 stick 0 -nan", "not a finite number"},
        {"1e400 stick 0 0", "time \"1e400\" is out of range"},
        // Control characters are shown escaped, never raw.
        {"1 jump\x1b[2J", "unknown command \"jump\\x1B[2J\""},
        {"1 key b\x01" "ck", "unknown key \"b\\x01ck\""},
        {"1 stick 0 \x7f", "stick y \"\\x7F\" is not a number"},
        // A byte-order mark is only a mark at the very start.
        {"\xEF\xBB\xBF" "1 key back", "time \"\xEF\xBB\xBF" "1\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The bad line stands third, after a comment and a good command. A parser that counted
        // commands instead of lines would report 2.
        const std::string text = "# header\n0 stick 1 0\n" + std::string(c.line) + "\n5 key back\n";
        try {
            InputScript::Parse(text, "scripts/bad.txt");
            ADD_FAILURE() << "accepted";
        } catch (const InputScriptError& e) {
            const std::string what = e.what();
            // A search from the end limited to position 0 can match only at the start, so the
            // message must open with file and line.
            EXPECT_EQ(what.rfind("scripts/bad.txt:3: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
            EXPECT_EQ(e.line, 3);
        }
    }
}

TEST(InputScriptParse, AByteOrderMarkAtTheStartIsSkipped) {
    auto cmds = InputScript::Parse("\xEF\xBB\xBF" "0.5 stick 0 1\n1 key back\n", "bom.txt");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].point, Vec2(0, 1));
    EXPECT_EQ(cmds[0].line, 1);
    EXPECT_EQ(InputScript::Parse("\xEF\xBB\xBF", "only-a-mark.txt").size(), 0u);
}

TEST(InputScriptParse, AFileNameWithControlCharactersIsShownEscaped) {
    try {
        InputScript::Parse("1 jump\n", "odd\nname\t.txt");
        ADD_FAILURE() << "accepted";
    } catch (const InputScriptError& e) {
        // The message shows the newline and tab as backslash sequences, which keeps it on one
        // line, while the error's file field below keeps the raw name for code that needs the real
        // path.
        EXPECT_EQ(std::string(e.what()).rfind("odd\\nname\\t.txt:1: ", 0), 0u) << e.what();
        EXPECT_EQ(e.file, "odd\nname\t.txt");
    }
}

TEST(InputScriptLoad, ADirectoryOrAFileThatCannotBeOpenedIsAnError) {
    // The process id keeps test programs running at the same time out of each other's directory.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("script-dir-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        std::string path;
        std::string message;
    };
    // A FIFO would block the start in its open, a device never end.
    const auto fifo = dir / "fifo.txt";
    // mkfifo fails when the path exists, so one left by an interrupted run with the same process
    // id has to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto huge = dir / "huge.txt";
    std::ofstream(huge) << "0.1 key back\n";
    // Stretches the file to one byte over the limit without writing 4 MiB: 4 * 1024 * 1024 + 1 =
    // 4194305, the number the message must show.
    std::filesystem::resize_file(huge, eng::InputFile::kMaxScriptBytes + 1);
    std::vector<Case> cases = {
        {dir.string(), "the input script " + dir.string() + " is a directory"},
        {(dir / "missing.txt").string(), "cannot open the input script " + (dir / "missing.txt").string() +
                                             ": No such file or directory"},
        {fifo.string(), "the input script " + fifo.string() + " is a FIFO, not a regular file"},
        {"/dev/zero", "the input script /dev/zero is a character device, not a regular file"},
        {huge.string(), "the input script " + huge.string() + " is 4194305 bytes, more than the 4 MiB an input script may be"},
    };
    // Root reads a file whatever its mode, so the permission case needs a
    // plain user.
    const auto locked = dir / "locked.txt";
    // Written before the permissions are taken away, since a plain user could not open it for
    // writing afterwards.
    std::ofstream(locked) << "0.1 key back\n";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    if (::geteuid() != 0) cases.push_back({locked.string(), "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        InputScript s;
        try {
            s.Load(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A refused load must leave no commands behind in the fresh script.
        EXPECT_TRUE(s.commands().empty());
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
}

TEST(InputScriptLoad, ReadsAFileAndNamesAMissingOne) {
    const auto dir = std::filesystem::path(::testing::TempDir());
    const auto path = (dir / "nav_input_script.txt").string();
    // The first line is good and the second is not. The load has to fail as a whole, so the good
    // command must not show up in the script either.
    std::ofstream(path) << "0.1 key back\n0.2 jump\n";
    InputScript s;
    try {
        s.Load(path);
        ADD_FAILURE() << "accepted";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(path + ":2:"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(s.commands().empty()) << "a failed load keeps what the script had";
    // Opening for output truncates the file, so the bad second line is gone. The temporary stream
    // closes at the end of the statement, which puts the text on disk before Load reads it.
    std::ofstream(path) << "0.1 key back\n";
    // Uses the same object again: a failed load does not stop a later one from succeeding.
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
    // The world's own script, taken by reference, so the input system plays what is set here
    // during each step.
    InputScript& script = t.world().GetSystem<eng::InputSystem>().script();
    // Listed with the latest times first, so the test also depends on the commands being ordered
    // by time before they run.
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
    // Declared outside the loop because the callbacks capture it by reference; they run inside
    // Step and record the frame being stepped.
    int frame = 0;
    script.onClick.Add([&](const std::string& name) { clicks.emplace_back(frame, name); });
    script.onTap.Add([&](Vec2 p) {
        taps.emplace_back(frame, p);
        // The pointer press of a tap is already input of this frame.
        EXPECT_TRUE(Input::GetPointerPressed());
    });

    std::vector<int> backFrames;
    for (frame = 1; frame <= 60; ++frame) {
        // A step of 0.02 puts frame n at n * 0.02 seconds: 0.04 falls in frame 2, 0.1 in frame 5,
        // 0.3 in frame 15, 0.5 in frame 25 and 1.0 in frame 50. The stick holds its last direction
        // between commands, and 3, 4 has length 5, so it comes out as 0.6, 0.8.
        t.Step(0.02f);
        const Vec2 d = stick->Direction();
        if (frame < 2) EXPECT_EQ(d, Vec2(0, 0)) << frame;
        else if (frame < 5) EXPECT_EQ(d, Vec2(0.6f, 0.8f)) << frame << " (clamped to length 1)";
        else if (frame < 50) EXPECT_EQ(d, Vec2(1, 0)) << frame;
        else EXPECT_EQ(d, Vec2(0, 0)) << frame;
        // Asked after every step, so a key still reported down in the next frame would add a
        // second entry and fail the check for exactly frame 25.
        if (Input::GetBackKeyDown()) backFrames.push_back(frame);
        // A tap presses and releases within one frame: the callback has seen the press, and after
        // the step the pointer is up again but its position stays at the tapped point.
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
    // 60 frames reach 1.2 seconds, past the last command at 1.0.
    EXPECT_TRUE(script.finished());
}

// A driver pushes commands while the script runs (the autopilot): a pushed
// command runs at the next update that reaches its time, among the waiting
// ones by time, after those of the same time.
TEST(InputScriptRun, PushedCommandsJoinTheWaitingOnesByTime) {
    testsupport::TestWorld t;
    auto* stick = t.Add<eng::Joystick>(t.Create("Joystick"));
    InputScript& script = t.world().GetSystem<eng::InputSystem>().script();
    script.SetCommands(InputScript::Parse("0.5 stick 1 0\n2.0 stick 0 0\n", "run.txt"));
    // Builds the command by hand, without the parser, as a driver would.
    auto push = [&](double time, Vec2 d) {
        InputScript::Command c;
        c.time = time;
        c.kind = InputScript::Command::Kind::Stick;
        c.point = d;
        script.Push(c);
    };
    for (int frame = 1; frame <= 110; ++frame) {
        // Before the 50th step the clock shows about 0.98, so the command is already due when
        // pushed and the coming step applies it.
        if (frame == 50) push(t.world().time().time, {0, 1});
        // Pushed at about 1.18 seconds for 2.0, where the scripted release also waits. Both run in
        // frame 100 and the later one decides the direction.
        if (frame == 60) push(2.0, {-1, 0});  // after the scripted release of the same time
        t.Step(0.02f);
        const Vec2 d = stick->Direction();
        // Pushed before frame 50 with the time so far: that frame applies it.
        if (frame >= 26 && frame < 50) {
            EXPECT_EQ(d, Vec2(1, 0)) << frame;
        }
        // The command pushed for 2.0 must not act early, so the stick stays at 0, 1 until frame
        // 100.
        if (frame >= 50 && frame < 100) {
            EXPECT_EQ(d, Vec2(0, 1)) << frame;
        }
        if (frame >= 100) {
            // Had the pushed command been placed ahead of the release of the same time, the
            // release would have run last and the stick would read 0, 0.
            EXPECT_EQ(d, Vec2(-1, 0)) << frame;
        }
    }
    // Pushed commands count too: the script is finished only when they have run as well as the
    // scripted ones.
    EXPECT_TRUE(script.finished());
}

}  // namespace

/*
 * Checks that a log capture keeps lines out of the log file while it lives, and that a script
 * given to the test world moves the joystick as game time passes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestWorld.h"
#include "platform/input/Joystick.h"
#include "platform/log/Log.h"

using namespace eng;

TEST(LogTest, CaptureSeesEveryLevelAndTheFileGetsTheLines) {
    auto path = std::filesystem::temp_directory_path() / ("log-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(Log::ToFile(path.string()));
    Log::Info("written to the file");
    {
        ScopedLogCapture capture;
        Log::Info("one");
        Log::Warning("two");
        Log::Error("three");
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "three"));
        // The same text under another level does not match.
        EXPECT_FALSE(capture.Contains(LogLevel::Info, "three"));
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("info: written to the file"), std::string::npos);
    EXPECT_EQ(text.str().find("two"), std::string::npos);  // captured, not written
    std::filesystem::remove(path);
}

TEST(TestWorldTest, ScriptDrivesTheJoystickOnGameTime) {
    testsupport::TestWorld t;
    Joystick* stick = t.Add<Joystick>(t.Create("stick"));
    t.Script("0.1 stick 1 0\n0.3 stick 0 0\n");
    // Two steps reach 0.04 s, short of the first command at 0.1.
    t.Step(0.02f, 2);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    // Now about 0.14 s, between the two commands.
    t.StepSeconds(0.1f);
    EXPECT_EQ(stick->Direction(), Vec2(1, 0));
    // About 0.34 s, past the release at 0.3.
    t.StepSeconds(0.2f);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

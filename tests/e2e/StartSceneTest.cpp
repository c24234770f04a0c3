// The game as a player opens it: the `fishing` executable starts on the start
// scene, the input script presses play, "Main" loads behind the bar and the
// saved mode comes back. The services start once per run and leave their
// records in the event file beside the save; a record cut by a crash is
// skipped and reported by the next run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameProcess.h"
#include "SaveFile.h"

namespace {

using testsupport::ProcessRun;
using testsupport::SaveFile;

struct Count {
    int sessionStarts = 0, sessionEnds = 0, social = 0;
    int lastSession = 0;
    std::string version, appId, locale;
};

Count Records(const std::string& file) {
    Count c;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        if (j["service"] == "analytics" && j["event"] == "session_start") {
            ++c.sessionStarts;
            c.lastSession = j["session"];
            c.version = j["version"];
        }
        if (j["service"] == "analytics" && j["event"] == "session_end") ++c.sessionEnds;
        if (j["service"] == "social" && j["event"] == "initialize") {
            ++c.social;
            c.appId = j["appId"];
            c.locale = j["locale"];
        }
    }
    return c;
}

TEST(StartSceneTest, PlayLoadsMainWithTheSavedModeAndTheServicesRecordOncePerRun) {
    SaveFile save("start-scene");
    save.SetInt("PlayerMode", 1);  // on the boat
    const std::string events = save.path() + ".events";
    const std::string script = save.path() + ".play.txt";
    std::filesystem::remove(events);
    std::ofstream(script) << "# the player presses play\n0.2 click Play\n";

    ProcessRun r = testsupport::RunFishing("--headless --dt 0.02 --seed 1 --frames 150 --input-script " + script +
                                           " --store " + save.path());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("not loaded"), std::string::npos) << r.output;
    // "Main" ran: its boat took its first place, and the mode read at its
    // start-up is the saved one, which the auto-save then kept.
    EXPECT_EQ(save.Int("ShipHasValues"), 1) << "Main never started: " << r.output;
    EXPECT_EQ(save.Int("PlayerMode"), 1);

    Count c = Records(events);
    EXPECT_EQ(c.sessionStarts, 1);
    EXPECT_EQ(c.sessionEnds, 1);
    EXPECT_EQ(c.social, 1);
    EXPECT_EQ(c.appId, "fishing-island-app");
    EXPECT_EQ(c.locale, "en_US");
    EXPECT_FALSE(c.version.empty());

    // A crash in the middle of writing a record, then another run.
    std::ofstream(events, std::ios::app) << R"({"time":"2026-01-01T00:00:00.000Z","service":"analy)";
    r = testsupport::RunFishing("--headless --dt 0.02 --seed 1 --frames 5 --store " + save.path());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("cut short"), std::string::npos) << "the cut line was not reported: " << r.output;
    c = Records(events);
    EXPECT_EQ(c.sessionStarts, 2);
    EXPECT_EQ(c.lastSession, 2);
    EXPECT_EQ(c.sessionEnds, 2);
    EXPECT_EQ(c.social, 2);
    std::filesystem::remove(events);
    std::filesystem::remove(script);
}

}  // namespace

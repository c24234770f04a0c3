// The tutorial of the main scene played as a new player would, by
// content/scripts/tutorial.txt: the `fishing` executable runs headless
// without drawing from an empty save, and the save it leaves behind is read
// with SQLite.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "SaveFile.h"
#include "platform/content/ContentDir.h"

#include <future>
#include <string>

namespace {

using testsupport::ProcessRun;
using testsupport::SaveFile;

ProcessRun Fishing(const std::string& args) { return testsupport::RunFishing("--headless --no-draw --dt 0.02 --seed 1 --scene Main " + args); }

// Pier, boat, sardines, back to the mooring, ashore: each step is stored as
// done, in order, and the trip ends on foot. Stopped right after boarding,
// only the first two steps are stored.
TEST(TutorialTest, AFreshSaveWalksTheStepsInOrderAndStoresEachOne) {
    const std::string script = "--input-script " + std::string(FISHING_CONTENT_DIR) + "/scripts/tutorial.txt --store ";
    SaveFile early("tutorial-early");
    SaveFile whole("tutorial-whole");
    // Whole games take a while each; the two run side by side.
    auto wholeRun = std::async(std::launch::async, Fishing, "--frames 800 " + script + whole.path());
    ProcessRun r = Fishing("--frames 300 " + script + early.path());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(early.Int("PlayerMode"), 1) << "aboard at six seconds";
    EXPECT_EQ(early.Int("TutorialStep0"), 1);
    EXPECT_EQ(early.Int("TutorialStep1"), 1);
    EXPECT_FALSE(early.Value("TutorialStep2").has_value()) << "the sardines are still ahead";

    r = wholeRun.get();
    ASSERT_EQ(r.code, 0) << r.output;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(whole.Int("TutorialStep" + std::to_string(i)), 1) << i;
    EXPECT_EQ(whole.Int("PlayerMode"), 0) << "ashore again";
}

}  // namespace

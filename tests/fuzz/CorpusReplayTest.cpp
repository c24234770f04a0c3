// Every input kept in tests/fuzz/corpus (the seeds, and each input that
// once broke something) runs through its fuzz target in the plain test
// run, so a fault found by fuzzing stays mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestPaths.h"
#include "fuzz/FuzzTargets.h"

namespace {

using Target = int (*)(const std::uint8_t*, std::size_t);

// Runs every file of corpus/<name>; returns how many.
int Replay(const std::string& name, Target target) {
    const std::filesystem::path dir = std::filesystem::path(FISHING_TEST_DATA) / ".." / "fuzz" / "corpus" / name;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    return count;
}

}  // namespace

TEST(FuzzCorpus, SceneFilesLoadOrAreRejected) { EXPECT_GT(Replay("scene_file", fuzz::SceneFile), 0); }
TEST(FuzzCorpus, InputScriptsParseOrAreRejected) { EXPECT_GT(Replay("input_script", fuzz::InputScript), 0); }
TEST(FuzzCorpus, SaveFilesOpenOrAreRepaired) { EXPECT_GT(Replay("save_file", fuzz::SaveFile), 0); }

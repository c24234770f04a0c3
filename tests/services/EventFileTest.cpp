// The local event file: whole lines only, and a cut last line (a crash while
// writing) is skipped and reported without hiding or swallowing a record.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/Log.h"
#include "platform/services/EventFile.h"

namespace {

using eng::EventFile;

struct TempFile {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("events-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl"))
                           .string();
    TempFile() { std::filesystem::remove(path); }
    ~TempFile() { std::filesystem::remove(path); }
};

TEST(EventFileTest, ACutLastLineIsSkippedAndReportedAndTheNextRecordStaysWhole) {
    TempFile f;
    ASSERT_TRUE(EventFile::Append(f.path, {{"event", "one"}}));
    ASSERT_TRUE(EventFile::Append(f.path, {{"event", "two"}, {"n", 2}}));
    {
        // What a crash in the middle of the third append leaves.
        std::ofstream out(f.path, std::ios::app | std::ios::binary);
        out << R"({"event":"thr)";
    }
    eng::ScopedLogCapture log;
    eng::EventFileRead read = EventFile::Read(f.path);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[1]["n"], 2);
    ASSERT_EQ(read.skipped.size(), 1u);
    EXPECT_NE(read.skipped[0].find(f.path + ":3:"), std::string::npos) << read.skipped[0];
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, f.path + ":3:"));

    // The next run appends after it: the cut line stays alone and bad.
    ASSERT_TRUE(EventFile::Append(f.path, {{"event", "four"}}));
    read = EventFile::Read(f.path);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[2]["event"], "four");
    ASSERT_EQ(read.skipped.size(), 1u);
    EXPECT_NE(read.skipped[0].find("not a whole record"), std::string::npos) << read.skipped[0];
}

TEST(EventFileTest, AMissingFileReadsEmptyAndAnUnwritableOneIsReported) {
    TempFile f;
    EXPECT_TRUE(EventFile::Read(f.path).records.empty());
    eng::ScopedLogCapture log;
    EXPECT_FALSE(EventFile::Append("/nonexistent-dir/events.jsonl", {{"event", "x"}}));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "/nonexistent-dir/events.jsonl"));
}

}  // namespace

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

#include <sys/stat.h>
#include <unistd.h>

#include "platform/services/LocalAnalytics.h"
#include "platform/services/ServiceRecords.h"

namespace {

using eng::EventFile;

// A directory of its own for the names below, removed at the end.
struct TempDir {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("events-dir-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                           .string();
    TempDir() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const char* name) const { return path + "/" + name; }
};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Start(int session) {
    return R"({"time":"t","service":"analytics","event":"session_start","session":)" + std::to_string(session) +
           R"(,"start":"t","version":"0.1.0"})";
}

// The session number the local analytics gives the next session on `path`.
int NextSession(const std::string& path) {
    eng::ServiceRecords::SetPath(path);
    eng::LocalAnalytics analytics;
    analytics.Initialize();
    eng::ServiceRecords::SetPath("");
    eng::EventFileRead read = EventFile::Read(path);
    if (read.records.empty()) return 0;
    return read.records.back().value("session", 0);
}

// Whatever sits at the event file's name, the game starts: a directory, a
// FIFO (which would block an open for reading until a writer came) or a
// device (endless zeros, or a disk that is always full) is refused with a
// warning naming it, and the services run without the file.
TEST(EventFileTest, SpecialFilesAtTheNameAreRefusedWithAWarningAndNeverWaitedOn) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* what;
    };
    const Case cases[] = {
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }, "a directory"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        {"zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }, "a character device"},
        {"full", [](const std::string& p) { std::filesystem::create_symlink("/dev/full", p); }, "a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("s.db.events");
        c.make(path);
        eng::ScopedLogCapture log;
        eng::EventFileSessions sessions = EventFile::LastSession(path);
        EXPECT_FALSE(sessions.readable);
        EXPECT_EQ(sessions.last, 0);
        EXPECT_TRUE(EventFile::Read(path).records.empty());
        EXPECT_FALSE(EventFile::Append(path, {{"service", "x"}, {"event", "y"}}));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, path)) << "the warning names the file";
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, c.what));

        // As the game starts its services on it.
        eng::ServiceRecords::SetPath(path);
        EXPECT_TRUE(eng::ServiceRecords::path().empty()) << "the services run without the file";
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "the services run without it"));
        eng::LocalAnalytics analytics;
        analytics.Initialize();
        analytics.EndSession();
        eng::ServiceRecords::SetPath("");
    }
}

// Lines that are not records of the expected shape are skipped and named
// by their line; the numbering goes on from the highest good session start.
// The first case is the one that stopped every start with a type error.
TEST(EventFileTest, LinesOfTheWrongShapeAreSkippedAndNamedAndNumberingGoesOn) {
    struct Case {
        const char* line;
        const char* what;
    };
    const Case cases[] = {
        {R"({"service":1,"event":"session_start"})", "\"service\" and \"event\" must be strings"},
        {R"({"service":"analytics","event":{"a":1}})", "\"service\" and \"event\" must be strings"},
        {R"({"event":"session_start"})", "\"service\" and \"event\" must be strings"},
        {R"([1, 2, 3])", "not a whole record"},
        {R"("session_start")", "not a whole record"},
        {R"({"service":"analytics","event":"session_start","session":"7"})", "\"session\" is not a whole number"},
        {R"({"service":"analytics","event":"session_start","session":-4})", "\"session\" is not a whole number"},
        {R"({"service":"analytics","event":"session_start","session":2.5})", "\"session\" is not a whole number"},
        {R"({"service":"analytics","event":"session_start","session":2147483647})", "\"session\" is not a whole number"},
        {R"({"service":"analytics","event":"session_start","session":99999999999})", "\"session\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        const std::string path = dir.File("s.db.events");
        WriteText(path, Start(1) + "\n" + Start(2) + "\n" + c.line + "\n");
        eng::ScopedLogCapture log;
        eng::EventFileSessions sessions = EventFile::LastSession(path);
        EXPECT_TRUE(sessions.readable);
        EXPECT_EQ(sessions.last, 2);
        ASSERT_EQ(sessions.skipped.size(), 1u);
        EXPECT_NE(sessions.skipped[0].find(path + ":3: "), std::string::npos) << sessions.skipped[0];
        EXPECT_NE(sessions.skipped[0].find(c.what), std::string::npos) << sessions.skipped[0];
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, path + ":3:"));
        EXPECT_EQ(NextSession(path), 3);
    }
}

// A kill between a session start's closing brace and its newline leaves a
// whole record without its newline: it still counts, so the next session
// does not get its number again. A start cut before its end does not count.
TEST(EventFileTest, ASessionStartCutOnlyOfItsNewlineKeepsItsNumber) {
    TempDir dir;
    const std::string path = dir.File("s.db.events");
    WriteText(path, Start(1) + "\n" + Start(2));
    EXPECT_EQ(EventFile::LastSession(path).last, 2);
    EXPECT_EQ(NextSession(path), 3);
    EXPECT_EQ(NextSession(path), 4);

    const std::string whole = Start(5);
    WriteText(path, Start(4) + "\n" + whole.substr(0, whole.size() - 1));
    eng::EventFileSessions sessions = EventFile::LastSession(path);
    EXPECT_EQ(sessions.last, 4);
    ASSERT_EQ(sessions.skipped.size(), 1u);
    EXPECT_NE(sessions.skipped[0].find("cut short"), std::string::npos) << sessions.skipped[0];
    EXPECT_EQ(NextSession(path), 5);
}

// Only the file's tail is read for the numbering: a line of the wrong shape
// far before it is not even looked at. When the tail holds no session start
// (a file filled by something else), the rest is read, and the numbers stay
// unique.
TEST(EventFileTest, TheNumberingReadsTheTailAndTheRestOnlyWhenTheTailHasNoStart) {
    TempDir dir;
    const std::string path = dir.File("s.db.events");
    const std::string social = R"({"time":"t","service":"social","event":"initialize","appId":"a","locale":"en_US"})";
    std::string text = "{\"service\":1,\"event\":\"session_start\"}\n" + Start(6) + "\n";
    while (static_cast<std::int64_t>(text.size()) < 3 * EventFile::kSessionTailBytes) text += social + "\n";
    text += Start(41) + "\n" + social + "\n";
    WriteText(path, text);
    eng::EventFileSessions sessions = EventFile::LastSession(path);
    EXPECT_EQ(sessions.last, 41);
    EXPECT_TRUE(sessions.skipped.empty()) << sessions.skipped[0];

    // The last start lies before the tail: found all the same, and a start
    // of the wrong shape there is named by its line.
    text = Start(6) + "\n{\"service\":1,\"event\":\"session_start\"}\n";
    while (static_cast<std::int64_t>(text.size()) < 2 * EventFile::kSessionTailBytes)
        text += std::string(3 * EventFile::kMaxLineBytes, 'x') + "\n";
    WriteText(path, text);
    sessions = EventFile::LastSession(path);
    EXPECT_EQ(sessions.last, 6);
    ASSERT_FALSE(sessions.skipped.empty());
    EXPECT_NE(sessions.skipped.back().find(path + ":2: "), std::string::npos) << sessions.skipped.back();
    EXPECT_NE(sessions.skipped[0].find("longer than 64 KiB"), std::string::npos) << sessions.skipped[0];
    EXPECT_EQ(NextSession(path), 7);

    // A tail of junk is summed up, not logged line by line.
    text = Start(3) + "\n";
    while (static_cast<std::int64_t>(text.size()) < 2 * EventFile::kSessionTailBytes) text += "garbage\n";
    WriteText(path, text);
    eng::ScopedLogCapture log;
    EXPECT_EQ(EventFile::LastSession(path).last, 3);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "more lines that are not records skipped"));
    EXPECT_LE(log.Count(eng::LogLevel::Warning), 21u);
}

}  // namespace

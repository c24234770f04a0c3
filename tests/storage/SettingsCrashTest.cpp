// A writer killed at any moment (mid-commit, mid-checkpoint, mid-open) loses
// nothing it reported committed and never leaves a damaged or half-written
// file behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/log/Log.h"
#include "platform/storage/SettingsDatabase.h"
#include "StoreTestFiles.h"

namespace {

using eng::SettingsDatabase;
using Outcome = eng::SettingsOpenResult::Outcome;
using storetest::TempDir;

constexpr int kKeys = 8;

std::string Key(int i) { return "InventoryItem" + std::to_string(i); }

// Writes frame numbers, continuing from what the file holds, into every key
// and commits each frame; reports each committed frame through `fd`.
[[noreturn]] void Writer(const std::string& path, int fd) {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    auto* db = new SettingsDatabase();
    (void)db->Open(path);
    for (int frame = db->GetInt(Key(0)) + 1;; ++frame) {
        for (int k = 0; k < kKeys; ++k) db->SetInt(Key(k), frame);
        db->SetFloat("ShipPosV3X", static_cast<float>(frame) * 0.5f);
        if (db->Commit().ok && write(fd, &frame, sizeof frame) != sizeof frame) _exit(2);
    }
}

TEST(SettingsCrash, KilledWriterLosesNoCommittedValue) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> lifetimeUs(0, 40000);
    int reached = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Writer(path, fds[1]);
        }
        close(fds[1]);
        // Every other writer is killed only once it has committed, so that
        // a slow start (a loaded machine, a sanitizer build) cannot leave
        // every kill inside the open and the commits untried.
        int first = 0;
        if (trial % 2 == 1) {
            pollfd ready{fds[0], POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 20000), 1) << "the writer never committed";
            ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(lifetimeUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        int frame = 0, lastReported = std::max(reached, first);
        while (read(fds[0], &frame, sizeof frame) == sizeof frame) lastReported = frame;
        close(fds[0]);

        SettingsDatabase db;
        auto r = db.Open(path);
        ASSERT_TRUE(r.outcome == Outcome::Opened || r.outcome == Outcome::Created) << r.message;
        int stored = db.GetInt(Key(0));
        EXPECT_GE(stored, lastReported);
        for (int k = 1; k < kKeys; ++k) EXPECT_EQ(db.GetInt(Key(k)), stored) << "a commit was applied in part";
        EXPECT_EQ(db.GetFloat("ShipPosV3X"), static_cast<float>(stored) * 0.5f);
        EXPECT_EQ(storetest::Sql(path, "PRAGMA integrity_check"), "ok");
        reached = stored;
    }
    EXPECT_GT(reached, 40) << "the writer hardly ever committed; the trials tested little";
    EXPECT_TRUE(dir.Matching("save.db.corrupt").empty());
}

}  // namespace

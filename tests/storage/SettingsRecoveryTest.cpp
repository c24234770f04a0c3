// A bad store file must never be overwritten: it goes aside byte for byte and
// the store comes back from the backup, or starts empty and says so.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <set>

#include "platform/log/Log.h"
#include "platform/storage/SettingsDatabase.h"
#include "StoreTestFiles.h"

namespace {

using eng::LogLevel;
using eng::ScopedLogCapture;
using eng::SettingsDatabase;
using Outcome = eng::SettingsOpenResult::Outcome;
using storetest::ReadBytes;
using storetest::Sql;
using storetest::TempDir;
using storetest::WriteBytes;

// A store of many pages, so that cutting or scribbling on it hits table data.
std::string BigStoreBytes(const TempDir& dir) {
    const std::string file = dir.File("big.db");
    {
        SettingsDatabase db;
        (void)db.Open(file);
        for (int i = 0; i < 400; ++i) db.SetInt("Island-" + std::to_string(i) + "-IslandPriceLeft", i);
        EXPECT_TRUE(db.Commit().ok);
    }
    std::string bytes = ReadBytes(file);
    std::filesystem::remove(file);
    std::filesystem::remove(file + ".bak");
    return bytes;
}

std::string PlainDatabaseBytes(const TempDir& dir, const std::string& sql) {
    const std::string file = dir.File("plain.db");
    EXPECT_EQ(Sql(file, sql), "");
    std::string bytes = ReadBytes(file);
    std::filesystem::remove(file);
    return bytes;
}

struct Damage {
    const char* name;
    std::string (*make)(const TempDir&);
};

const Damage kDamage[] = {
    {"EmptyFile", [](const TempDir&) { return std::string(); }},
    {"AllZeros", [](const TempDir&) { return std::string(16384, '\0'); }},
    {"Truncated",
     [](const TempDir& d) {
         std::string b = BigStoreBytes(d);
         return b.substr(0, b.size() / 2);
     }},
    {"FlippedHeaderBytes",
     [](const TempDir& d) {
         std::string b = BigStoreBytes(d);
         for (int i = 0; i < 16; i += 3) b[i] = static_cast<char>(b[i] ^ 0x5A);
         return b;
     }},
    {"ScribbledPage",
     [](const TempDir& d) {
         std::string b = BigStoreBytes(d);
         for (size_t i = 4096 + 8; i < 4096 + 400; ++i) b[i] = static_cast<char>(0xA5 ^ i);
         return b;
     }},
    {"WrongTable",
     [](const TempDir& d) { return PlainDatabaseBytes(d, "CREATE TABLE prefs (name TEXT, v INT); INSERT INTO prefs VALUES ('a', 1);"); }},
    {"WrongColumns",
     [](const TempDir& d) {
         return PlainDatabaseBytes(d, "CREATE TABLE settings (key TEXT PRIMARY KEY, val REAL); INSERT INTO settings VALUES ('a', 1);");
     }},
};

class DamagedStore : public ::testing::TestWithParam<std::tuple<Damage, bool>> {};

TEST_P(DamagedStore, IsSetAsideAndComesBackFromTheBackupOrEmpty) {
    const auto& [damage, withBackup] = GetParam();
    TempDir dir;
    const std::string path = dir.File("save.db");
    if (withBackup) {
        // The backup is taken when a good store is opened, so it holds what
        // the previous session saved.
        for (int session = 0; session < 2; ++session) {
            SettingsDatabase db;
            (void)db.Open(path);
            db.SetInt("TotalCoins", 1234);
            db.SetFloat("ShipPosV3X", -0.0f);
            ASSERT_TRUE(db.Commit().ok);
        }
    }
    const std::string bad = damage.make(dir);
    WriteBytes(path, bad);

    ScopedLogCapture log;
    SettingsDatabase db;
    auto r = db.Open(path);
    EXPECT_EQ(r.outcome, withBackup ? Outcome::Recovered : Outcome::StartedEmpty) << r.message;
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    if (withBackup) {
        EXPECT_EQ(db.GetInt("TotalCoins"), 1234);
        EXPECT_TRUE(std::signbit(db.GetFloat("ShipPosV3X", 1.0f)));
    } else {
        EXPECT_NE(r.message.find("empty"), std::string::npos) << r.message;
        EXPECT_FALSE(db.HasKey("TotalCoins"));
    }

    auto aside = dir.Matching("save.db.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bad) << "the bad file must be kept byte for byte";
    EXPECT_NE(r.message.find(aside[0]), std::string::npos) << r.message;

    // The repaired store is a good one from now on, and so is its backup.
    db.SetInt("Extra", 1);
    ASSERT_TRUE(db.Commit().ok);
    (void)db.Close();
    EXPECT_EQ(db.Open(path).outcome, Outcome::Opened);
    EXPECT_EQ(db.GetInt("TotalCoins"), withBackup ? 1234 : 0);
    EXPECT_EQ(db.GetInt("Extra"), 1);
    EXPECT_EQ(Sql(path + ".bak", "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(dir.Matching("save.db.corrupt-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::Combine(::testing::ValuesIn(kDamage), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithBackup" : "NoBackup");
                         });

TEST(SettingsRecovery, RepeatedDamageKeepsEveryBadFile) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    for (int i = 0; i < 3; ++i) {
        WriteBytes(path, "not a database, take " + std::to_string(i) + std::string(200, '#'));
        SettingsDatabase db;
        EXPECT_EQ(db.Open(path).outcome, i == 0 ? Outcome::StartedEmpty : Outcome::Recovered);
    }
    auto aside = dir.Matching("save.db.corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (const auto& f : aside) contents.insert(ReadBytes(f).substr(0, 28));
    EXPECT_EQ(contents.size(), 3u) << "no moved-aside file may replace an earlier one";
}

TEST(SettingsRecovery, ADamagedBackupIsSetAsideTooAndTheStoreStartsEmpty) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    WriteBytes(path, std::string(4096, 'x'));
    WriteBytes(path + ".bak", std::string(4096, 'y'));
    ScopedLogCapture log;
    SettingsDatabase db;
    auto r = db.Open(path);
    EXPECT_EQ(r.outcome, Outcome::StartedEmpty);
    EXPECT_NE(r.message.find(path + ".bak"), std::string::npos) << r.message;
    auto mainAside = dir.Matching("save.db.corrupt-");
    auto backupAside = dir.Matching("save.db.bak.corrupt-");
    ASSERT_EQ(mainAside.size(), 1u);
    ASSERT_EQ(backupAside.size(), 1u);
    EXPECT_EQ(ReadBytes(mainAside[0]), std::string(4096, 'x'));
    EXPECT_EQ(ReadBytes(backupAside[0]), std::string(4096, 'y'));
}

TEST(SettingsRecovery, AMissingFileComesBackFromTheBackup) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    for (int session = 0; session < 2; ++session) {
        SettingsDatabase db;
        (void)db.Open(path);
        db.SetInt("TotalCoins", 77);
        ASSERT_TRUE(db.Commit().ok);
    }
    std::filesystem::remove(path);
    ScopedLogCapture log;
    SettingsDatabase db;
    auto r = db.Open(path);
    EXPECT_EQ(r.outcome, Outcome::Recovered);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, path));
    EXPECT_EQ(db.GetInt("TotalCoins"), 77);
}

// A backup that is merely locked may be the only copy of the progress: the
// store must not start empty, or the next open would back up the empty store
// over it.
TEST(SettingsRecovery, ABackupThatCannotBeReadNowIsKeptForLater) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    for (int session = 0; session < 2; ++session) {
        SettingsDatabase db;
        (void)db.Open(path);
        db.SetInt("TotalCoins", 55);
        ASSERT_TRUE(db.Commit().ok);
    }
    std::filesystem::remove(path);
    const std::string backupBytes = ReadBytes(path + ".bak");
    sqlite3* other = nullptr;
    sqlite3_open((path + ".bak").c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    ScopedLogCapture log;
    SettingsDatabase db;
    EXPECT_EQ(db.Open(path).outcome, Outcome::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(path));
    (void)db.Close();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(ReadBytes(path + ".bak"), backupBytes);

    EXPECT_EQ(db.Open(path).outcome, Outcome::Recovered);
    EXPECT_EQ(db.GetInt("TotalCoins"), 55);
}

}  // namespace

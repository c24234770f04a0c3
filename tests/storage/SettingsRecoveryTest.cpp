// A bad store file must never be overwritten: it goes aside byte for byte and
// the store comes back from the backup, or starts empty and says so; the
// backup never takes in a damaged state.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <random>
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
    // Returns the bytes of a freshly written store and removes its files. They are read after the
    // inner scope has ended, so that the store is closed first and its data is in the main file.
    const std::string file = dir.File("big.db");
    {
        SettingsDatabase db;
        (void)db.Open(file);
        for (int i = 0; i < 400; ++i) db.SetInt("Island-" + std::to_string(i) + "-IslandPriceLeft", i);
        EXPECT_TRUE(db.Commit().ok);
    }
    std::string bytes = ReadBytes(file);
    std::filesystem::remove(file);
    // The backup must go as well: a later call in the same directory would otherwise find a
    // missing file with a backup beside it, and restore that instead of starting new.
    std::filesystem::remove(file + ".bak");
    return bytes;
}

// Builds a database with plain SQL instead of the store, which allows tables the store would not
// create. The statements must return no rows, as the result is expected to be empty.
std::string PlainDatabaseBytes(const TempDir& dir, const std::string& sql) {
    const std::string file = dir.File("plain.db");
    EXPECT_EQ(Sql(file, sql), "");
    std::string bytes = ReadBytes(file);
    std::filesystem::remove(file);
    return bytes;
}

// The -wal another save leaves after a crash: its last commits, not yet in
// its file. That save holds a key this one never had.
std::string OtherSavesWal(const TempDir& dir, int keys) {
    // `keys` sets the size of the log: 0 gives a few rows, 300 gives a log that covers more pages
    // than the small save it is later put beside.
    const std::string file = dir.File("other.db");
    SettingsDatabase db;
    (void)db.Open(file);
    db.SetInt("TotalCoins", 999999);
    // This key is the marker: if it ever shows up in the store under test, the foreign -wal was
    // replayed into it.
    db.SetInt("OtherSaveOnly", 1);
    for (int i = 0; i < keys; ++i) db.SetInt("Island-" + std::to_string(i) + "-IslandPriceLeft", i);
    EXPECT_TRUE(db.Commit().ok);
    // Closing the last connection normally copies the -wal into the database and deletes it. This
    // setting keeps the -wal, and has to be made before the close.
    sqlite3_db_config(db.Connection(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    (void)db.Close();
    return ReadBytes(file + "-wal");
}

// Works on its own copy, so the caller's bytes stay as they were; `at` must lie inside them. For
// example, mask 0x20 on the first header byte turns 'S' (0x53) into 's' (0x73).
std::string Flipped(std::string bytes, size_t at, unsigned char mask) {
    bytes[at] = static_cast<char>(bytes[at] ^ mask);
    return bytes;
}

// The damaged save file and, when there is one, the -wal beside it.
struct Damaged {
    // An empty string here still means a file, one of zero length, and it is written out. An empty
    // `wal` means that no -wal is written at all.
    std::string file;
    std::string wal;
};

// One way to spoil a save. `make` returns the bytes instead of writing them, so the test can later
// compare the files set aside with exactly what it put down. Being a plain function pointer, it
// accepts lambdas without captures only.
struct Damage {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    // `good` is the save as the last session left it.
    Damaged (*make)(const TempDir&, const std::string& good);
};

// An entry added here runs twice, with and without a backup. Cases that need table data on several
// pages ignore `good`, which holds two values, and start from the big store.
const Damage kDamage[] = {
    {"StrayWalOfAnotherSave", [](const TempDir& d, const std::string& good) { return Damaged{good, OtherSavesWal(d, 0)}; }},
    {"StrayWalOfABiggerSave", [](const TempDir& d, const std::string& good) { return Damaged{good, OtherSavesWal(d, 300)}; }},
    // Each header byte below fails in its own way: read-only, unsupported
    // format, not a database, bad page size, malformed, bad schema root,
    // integrity errors in the free list, free space and root page count.
    {"HeaderByte18ReadOnly", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 18, 0x01), ""}; }},
    {"HeaderByte47Unsupported", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 47, 0x01), ""}; }},
    {"HeaderByte0", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 0, 0x20), ""}; }},
    {"HeaderByte16", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 16, 0x01), ""}; }},
    {"HeaderByte19", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 19, 0x80), ""}; }},
    {"HeaderByte28", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 28, 0x80), ""}; }},
    {"HeaderByte31", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 31, 0x01), ""}; }},
    {"HeaderByte20", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 20, 0x80), ""}; }},
    {"HeaderByte35", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 35, 0x01), ""}; }},
    {"HeaderByte55", [](const TempDir&, const std::string& good) { return Damaged{Flipped(good, 55, 0x01), ""}; }},
    {"FlippedHeaderBytes",
     [](const TempDir& d, const std::string&) {
         // Changes bytes 0, 3, 6, 9, 12 and 15, all within the 16-byte text that identifies an
         // SQLite file; the rest of the file stays intact.
         std::string b = BigStoreBytes(d);
         for (int i = 0; i < 16; i += 3) b[i] = static_cast<char>(b[i] ^ 0x5A);
         return Damaged{b, ""};
     }},
    {"EmptyFile", [](const TempDir&, const std::string&) { return Damaged{}; }},
    {"TruncatedInTheHeader", [](const TempDir&, const std::string& good) { return Damaged{good.substr(0, 50), ""}; }},
    {"TruncatedToOnePage",
     [](const TempDir& d, const std::string&) { return Damaged{BigStoreBytes(d).substr(0, 4096), ""}; }},
    {"Truncated",
     [](const TempDir& d, const std::string&) {
         // The first page survives, so the header still reads well, but it describes pages that
         // are no longer there.
         std::string b = BigStoreBytes(d);
         return Damaged{b.substr(0, b.size() / 2), ""};
     }},
    {"AllZeros", [](const TempDir&, const std::string&) { return Damaged{std::string(16384, '\0'), ""}; }},
    {"ZeroedPage",
     [](const TempDir& d, const std::string&) {
         // With pages of 4096 bytes this clears bytes 8192 to 12287, the third page, and leaves
         // its neighbours whole.
         std::string b = BigStoreBytes(d);
         std::fill(b.begin() + 2 * 4096, b.begin() + 3 * 4096, '\0');
         return Damaged{b, ""};
     }},
    {"ScribbledPage",
     [](const TempDir& d, const std::string&) {
         // Overwrites bytes 4104 to 4495. The first 8 bytes of the second page are spared, so the
         // page still begins as before and the damage lies behind that.
         std::string b = BigStoreBytes(d);
         for (size_t i = 4096 + 8; i < 4096 + 400; ++i) b[i] = static_cast<char>(0xA5 ^ i);
         return Damaged{b, ""};
     }},
    {"RandomMiddleBytes",
     [](const TempDir& d, const std::string&) {
         std::string b = BigStoreBytes(d);
         // The fixed seed repeats the same damage on each run, so a failure can be reproduced. The
         // range keeps the writes in the middle half of the file, away from the header.
         std::mt19937 random(16);
         std::uniform_int_distribution<size_t> at(b.size() / 4, b.size() * 3 / 4);
         for (int i = 0; i < 64; ++i) b[at(random)] = static_cast<char>(random());
         return Damaged{b, ""};
     }},
    {"WrongTable",
     [](const TempDir& d, const std::string&) {
         // A healthy SQLite file without a settings table: an integrity check finds nothing wrong
         // with it, so the layout has to be checked too.
         return Damaged{PlainDatabaseBytes(d, "CREATE TABLE prefs (name TEXT, v INT); INSERT INTO prefs VALUES ('a', 1);"), ""};
     }},
    {"WrongColumns",
     [](const TempDir& d, const std::string&) {
         // The table has the right name, but it lacks `kind` and calls its value column `val`.
         return Damaged{PlainDatabaseBytes(
                            d, "CREATE TABLE settings (key TEXT PRIMARY KEY, val REAL); INSERT INTO settings VALUES ('a', 1);"),
                        ""};
     }},
    {"SettingsIsAView",
     [](const TempDir& d, const std::string&) {
         // Reading from this view works and the column names are right, yet SQLite refuses to
         // insert into a view. Selecting from it would therefore not expose it.
         return Damaged{PlainDatabaseBytes(d,
                                           "CREATE TABLE t (key TEXT PRIMARY KEY, kind TEXT, value);"
                                           "CREATE VIEW settings AS SELECT key, kind, value FROM t;"),
                        ""};
     }},
    {"TypedValueColumn",
     [](const TempDir& d, const std::string&) {
         // The names are right, but a REAL column turns integers into floating point: 7 would be
         // stored as 7.0 and lose its INTEGER type.
         return Damaged{PlainDatabaseBytes(d, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value REAL);"),
                        ""};
     }},
    // A kind the table forbids, slipped past its CHECK.
    {"WrongKindValues",
     [](const TempDir& d, const std::string&) {
         // The table definition is as it should be, so nothing but the rows themselves can give
         // this file away.
         return Damaged{PlainDatabaseBytes(d,
                                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK "
                                           "(kind IN ('int','float')), value NOT NULL);"
                                           "PRAGMA ignore_check_constraints = 1;"
                                           "INSERT INTO settings VALUES ('TotalCoins', 'bool', 1), ('Speed', 'double', 2.5);"),
                        ""};
     }},
};

// The parameters are a kind of damage and whether a backup is there to recover from.
class DamagedStore : public ::testing::TestWithParam<std::tuple<Damage, bool>> {};

TEST_P(DamagedStore, IsSetAsideAndComesBackFromTheBackupOrEmpty) {
    const auto& [damage, withBackup] = GetParam();
    TempDir dir;
    const std::string path = dir.File("save.db");
    // The backup is taken when a good store is opened, so it holds what the
    // previous session saved; the second session's coins are newer than it.
    for (int session = 0; session < 2; ++session) {
        SettingsDatabase db;
        (void)db.Open(path);
        // Saves 1234 in the first session and 1235 in the second. The backup taken as the second
        // one opens holds 1234, so the two numbers tell which copy a value came from.
        db.SetInt("TotalCoins", 1234 + session);
        db.SetFloat("ShipPosV3X", -0.0f);
        ASSERT_TRUE(db.Commit().ok);
    }
    if (!withBackup) std::filesystem::remove(path + ".bak");
    // A -wal left over from the sessions would mix with the damage under test, both in the bytes
    // read here and in the count of files set aside.
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    const Damaged bad = damage.make(dir, ReadBytes(path));
    WriteBytes(path, bad.file);
    if (!bad.wal.empty()) WriteBytes(path + "-wal", bad.wal);

    // Capturing starts after the set-up, so the single line counted below belongs to the open of
    // the damaged file.
    ScopedLogCapture log;
    SettingsDatabase db;
    auto r = db.Open(path);
    EXPECT_EQ(r.outcome, withBackup ? Outcome::Recovered : Outcome::StartedEmpty) << r.message;
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1u) << "one line says what happened";
    EXPECT_TRUE(log.Contains(LogLevel::Error, withBackup ? "restored from the backup" : "started empty"));
    EXPECT_FALSE(db.HasKey("OtherSaveOnly"));
    if (withBackup) {
        EXPECT_EQ(db.GetInt("TotalCoins"), 1234);
        // The default 1.0f has a clear sign bit, so this fails both when the key is missing and
        // when -0.0 came back as 0.0.
        EXPECT_TRUE(std::signbit(db.GetFloat("ShipPosV3X", 1.0f)));
    } else {
        EXPECT_NE(r.message.find("empty"), std::string::npos) << r.message;
        EXPECT_FALSE(db.HasKey("TotalCoins"));
    }
    // The backup holds the last good state still, or the new empty store.
    EXPECT_EQ(Sql(path + ".bak", "PRAGMA integrity_check"), "ok");
    // Over no rows group_concat yields NULL, which is how an empty backup appears here. With a
    // backup, 1234 shows that the damaged state was not copied over it.
    EXPECT_EQ(Sql(path + ".bak", "SELECT group_concat(key || '=' || value) FROM settings WHERE key <> 'ShipPosV3X'"),
              withBackup ? "TotalCoins=1234" : "NULL");

    // The checks below rely on the order of this list: the database first, then the same name with
    // "-wal" added.
    auto aside = dir.Matching("save.db.corrupt-");
    ASSERT_EQ(aside.size(), bad.wal.empty() ? 1u : 2u);
    EXPECT_EQ(ReadBytes(aside[0]), bad.file) << "the bad file must be kept byte for byte";
    if (!bad.wal.empty()) {
        EXPECT_EQ(aside[1], aside[0] + "-wal");
        EXPECT_EQ(ReadBytes(aside[1]), bad.wal) << "the stray -wal goes aside with its file, unchanged";
    }
    EXPECT_NE(r.message.find(aside[0]), std::string::npos) << r.message;

    // The repaired store is a good one from now on, and so is its backup.
    db.SetInt("Extra", 1);
    ASSERT_TRUE(db.Commit().ok);
    (void)db.Close();
    // A second open finds nothing to repair. A recovery that left the file half good would report
    // Recovered again and add to the files set aside, which are counted at the end.
    EXPECT_EQ(db.Open(path).outcome, Outcome::Opened);
    EXPECT_EQ(db.GetInt("TotalCoins"), withBackup ? 1234 : 0);
    EXPECT_EQ(db.GetInt("Extra"), 1);
    EXPECT_EQ(Sql(path + ".bak", "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(dir.Matching("save.db.corrupt-").size(), bad.wal.empty() ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::Combine(::testing::ValuesIn(kDamage), ::testing::Bool()),
                         [](const auto& info) {
                             // Gives names such as EmptyFileWithBackup and EmptyFileNoBackup.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithBackup" : "NoBackup");
                         });

TEST(SettingsRecovery, RepeatedDamageKeepsEveryBadFile) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    for (int i = 0; i < 3; ++i) {
        // Replaces the sound store that the previous round left. The number makes the three bad
        // files differ, so a lost one can be noticed.
        WriteBytes(path, "not a database, take " + std::to_string(i) + std::string(200, '#'));
        SettingsDatabase db;
        // The first round has no backup and starts empty, but that leaves a backup of the empty
        // store, so the second and third rounds recover from it.
        EXPECT_EQ(db.Open(path).outcome, i == 0 ? Outcome::StartedEmpty : Outcome::Recovered);
    }
    auto aside = dir.Matching("save.db.corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    // The number stands at index 21, after the 21 characters before it, so the first 28 bytes are
    // enough to tell the files apart.
    for (const auto& f : aside) contents.insert(ReadBytes(f).substr(0, 28));
    EXPECT_EQ(contents.size(), 3u) << "no moved-aside file may replace an earlier one";
}

TEST(SettingsRecovery, ADamagedBackupIsSetAsideTooAndTheStoreStartsEmpty) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    // Different filler in the two files shows later that neither was set aside under the other's
    // name.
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

// Reading a backup never writes it, so a header that allows reading only
// would pass unnoticed and be restored as a save that cannot be written.
TEST(SettingsRecovery, ABackupWithAFlippedHeaderByteIsSetAsideToo) {
    for (size_t at : {18u, 47u}) {
        SCOPED_TRACE("byte " + std::to_string(at));
        TempDir dir;
        const std::string path = dir.File("save.db");
        // Two sessions are needed because a backup is taken when a good store is opened: the
        // second open is what puts the 77 into it.
        for (int session = 0; session < 2; ++session) {
            SettingsDatabase db;
            (void)db.Open(path);
            db.SetInt("TotalCoins", 77);
            ASSERT_TRUE(db.Commit().ok);
        }
        // With the main file gone, the open has to turn to the backup, whose header is changed
        // next.
        std::filesystem::remove(path);
        const std::string bad = Flipped(ReadBytes(path + ".bak"), at, 0x02);
        WriteBytes(path + ".bak", bad);
        ScopedLogCapture log;
        SettingsDatabase db;
        auto r = db.Open(path);
        EXPECT_EQ(r.outcome, Outcome::StartedEmpty) << r.message;
        auto aside = dir.Matching("save.db.bak.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bad);
        // A store restored with a read-only header would open and read normally; it takes a write
        // to show the difference.
        db.SetInt("TotalCoins", 1);
        EXPECT_TRUE(db.Commit().ok) << "the new store can be written";
    }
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
    // A missing file is logged as a warning; the damaged ones above are expected to log an error.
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
    // The lock is held by a second connection and covers the open below, so the backup is intact
    // but cannot be read at that moment.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    ScopedLogCapture log;
    SettingsDatabase db;
    EXPECT_EQ(db.Open(path).outcome, Outcome::Unavailable);
    // Not even an empty file may be left here: a later open would take it for the save and never
    // reach the backup.
    EXPECT_FALSE(std::filesystem::exists(path));
    (void)db.Close();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Compared after the lock is released, and before the next open, which may use the backup
    // again.
    EXPECT_EQ(ReadBytes(path + ".bak"), backupBytes);

    // The same object opens the same path again; with the lock gone the progress comes back, so
    // the earlier failure cost nothing.
    EXPECT_EQ(db.Open(path).outcome, Outcome::Recovered);
    EXPECT_EQ(db.GetInt("TotalCoins"), 55);
}

}  // namespace

/*
 * Checks that the settings store keeps typed int and float values exactly, in memory and in its
 * SQLite file. The tests share a pattern: open a database in a fresh temporary directory, set or
 * delete keys, commit, then judge the result through a second open or through raw SQL on the file.
 * Reads before a commit must already show the new values, while the file must show only what was
 * committed. Later tests make the commit or the open fail (a page limit, another connection's
 * lock, a folder that does not exist) and expect the session's values to stay readable and a retry
 * to be allowed only where the file had been read.
 */
#include "platform/storage/SettingsDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/log/Log.h"
#include "StoreTestFiles.h"

namespace {

using eng::LogLevel;
using eng::ScopedLogCapture;
using eng::SettingsDatabase;
using Outcome = eng::SettingsOpenResult::Outcome;
using storetest::Sql;
using storetest::TempDir;

// Goes by bit pattern because a float literal cannot spell a particular NaN payload.
float Bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// One row of the round-trip table. `isInt` decides which of the two value fields counts; the other
// is left 0. Floats are held as bits because comparing them as floats would fail for NaN, which is
// unequal to itself, and would let -0.0 pass for 0.0.
struct Value {
    std::string key;
    bool isInt;
    int i;
    std::uint32_t floatBits;
};

// Every kind of 32-bit value that a careless encoding loses, under keys that
// a careless statement would splice.
const std::vector<Value>& ValueTable() {
    // The key with an embedded NUL is given its length, 3 + 1 + 6 = 10, since a string built from
    // the bare literal would stop at "nul". The quote and non-ASCII keys do the same job for
    // statements that splice or re-encode text.
    static const std::vector<Value> table = {
        {"IntMax", true, INT_MAX, 0},
        {"IntMin", true, INT_MIN, 0},
        {"Zero", true, 0, 0},
        {"", true, -1, 0},
        {"ключ-🐟-魚", true, 42, 0},
        {"it's\"; DROP TABLE settings; --", true, 7, 0},
        {std::string("nul\0inside", 10), true, 9, 0},
        {"QuietNaN", false, 0, 0x7FC00000u},
        {"SignallingNaNWithPayload", false, 0, 0xFFA5A5A5u},
        {"PlusInf", false, 0, 0x7F800000u},
        {"MinusInf", false, 0, 0xFF800000u},
        {"MinusZero", false, 0, 0x80000000u},
        {"SmallestDenormal", false, 0, 0x00000001u},
        {"LargestDenormal", false, 0, 0x807FFFFFu},
        {"FloatMax", false, 0, std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max())},
        {"Tenth", false, 0, std::bit_cast<std::uint32_t>(0.1f)},
    };
    return table;
}

// The defaults passed here, 123 and 2.5, occur nowhere in the table, so a default can't be
// mistaken for a stored value. A missing key ends this helper through ASSERT_TRUE, but the calling
// test goes on.
void ExpectTableReadsBack(const SettingsDatabase& db, const char* when) {
    for (const Value& v : ValueTable()) {
        SCOPED_TRACE(std::string(when) + ", key '" + v.key + "'");
        ASSERT_TRUE(db.HasKey(v.key));
        if (v.isInt) {
            EXPECT_EQ(db.GetInt(v.key, 123), v.i);
            EXPECT_EQ(db.GetFloat(v.key, 2.5f), 2.5f) << "an int read as float gives the default";
        } else {
            // Compared as bits, so that a changed NaN payload or a lost sign on zero shows up.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(db.GetFloat(v.key, 2.5f)), v.floatBits);
            EXPECT_EQ(db.GetInt(v.key, 123), 123) << "a float read as int gives the default";
        }
    }
}

TEST(SettingsDatabase, EveryValueReadsBackExactlyBeforeCommitAndAfterReopen) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    {
        SettingsDatabase db;
        EXPECT_EQ(db.Open(path).outcome, Outcome::Created);
        for (const Value& v : ValueTable()) {
            if (v.isInt)
                db.SetInt(v.key, v.i);
            else
                db.SetFloat(v.key, Bits(v.floatBits));
        }
        // Nothing has been committed yet, so this proves that reads see pending values.
        ExpectTableReadsBack(db, "before commit");
        EXPECT_FALSE(db.HasKey("Missing"));
        EXPECT_EQ(db.GetInt("Missing"), 0);
        EXPECT_EQ(db.GetFloat("Missing", -3.0f), -3.0f);
        auto status = db.Commit();
        EXPECT_TRUE(status.ok) << status.message;
        // Every key in the table is distinct and new to the file, so each one counts as a write.
        EXPECT_EQ(status.written, ValueTable().size());
    }
    // The first database was destroyed at the end of the block above, so what this one returns has
    // to come from the file.
    SettingsDatabase db;
    EXPECT_EQ(db.Open(path).outcome, Outcome::Opened);
    ExpectTableReadsBack(db, "after reopen");

    // The file is what the shell sees: ordinary floats as REAL, NaN as the
    // bit pattern, ints as INTEGER.
    EXPECT_EQ(Sql(path, "SELECT kind || ' ' || typeof(value) || ' ' || quote(value) FROM settings WHERE key IN "
                        "('IntMin', 'QuietNaN', 'SignallingNaNWithPayload', 'MinusInf') ORDER BY key"),
              "int integer -2147483648|float real -Inf|float blob X'7FC00000'|float blob X'FFA5A5A5'");
    // A row count equal to the table's size shows that no two keys were merged, cut short to the
    // same text or run as SQL.
    EXPECT_EQ(Sql(path, "SELECT count(*) FROM settings"), std::to_string(ValueTable().size()));
}

TEST(SettingsDatabase, DeletesAndKindChangesReachTheFile) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    {
        SettingsDatabase db;
        (void)db.Open(path);
        // The first commit puts three keys in the file, so that the second has to remove, retype
        // and replace existing rows instead of only adding new ones.
        db.SetInt("Gone", 1);
        db.SetFloat("Changes", 1.5f);
        db.SetInt("Back", 3);
        ASSERT_TRUE(db.Commit().ok);
        db.DeleteKey("Gone");
        db.SetInt("Changes", 8);
        // Delete followed by set within one commit: the last call wins, so the row must end as 4,
        // neither missing nor still 3.
        db.DeleteKey("Back");
        db.SetInt("Back", 4);
        // Set and deleted between two commits, so this key must leave no row behind.
        db.SetInt("NeverSaved", 5);
        db.DeleteKey("NeverSaved");
        EXPECT_FALSE(db.HasKey("Gone"));
        EXPECT_EQ(db.GetInt("Gone", -1), -1);
        ASSERT_TRUE(db.Commit().ok);
    }
    SettingsDatabase db;
    (void)db.Open(path);
    EXPECT_FALSE(db.HasKey("Gone"));
    EXPECT_FALSE(db.HasKey("NeverSaved"));
    EXPECT_EQ(db.GetInt("Changes"), 8);
    // The key now holds an int. Getting the default here shows that the old float 1.5 did not
    // survive beside it.
    EXPECT_EQ(db.GetFloat("Changes", -1.0f), -1.0f);
    EXPECT_EQ(db.GetInt("Back"), 4);
    EXPECT_EQ(Sql(path, "SELECT key FROM settings ORDER BY key"), "Back|Changes");
}

TEST(SettingsDatabase, OnlyRealChangesArePending) {
    TempDir dir;
    SettingsDatabase db;
    (void)db.Open(dir.File("save.db"));
    EXPECT_FALSE(db.HasPendingWrites());
    db.SetFloat("X", 1.0f);
    db.SetInt("Y", 2);
    EXPECT_TRUE(db.HasPendingWrites());
    ASSERT_EQ(db.Commit().written, 2u);
    EXPECT_FALSE(db.HasPendingWrites());

    // Saving an unmoved position again is no write; -0.0 over 0.0 is one.
    db.SetFloat("X", 1.0f);
    db.SetInt("Y", 2);
    // Deleting a key that does not exist must not count as a change either.
    db.DeleteKey("NotThere");
    EXPECT_FALSE(db.HasPendingWrites());
    db.SetFloat("X", 0.0f);
    ASSERT_EQ(db.Commit().written, 1u);
    // 0.0f == -0.0f is true, so a store that compared values with == would miss this write.
    db.SetFloat("X", -0.0f);
    EXPECT_TRUE(db.HasPendingWrites());
}

// The child ends with _exit right after committing: no destructor, no close,
// the wal left as a crash would leave it.
TEST(SettingsDatabase, ValuesCommittedByAnotherProcessSurviveItsExit) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    // The fork comes before the parent opens any database, because an SQLite connection must not
    // be carried across a fork.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        eng::Log::SetSink([](LogLevel, std::string_view) {});
        auto* db = new SettingsDatabase();
        (void)db->Open(path);
        db->SetInt("TotalCoins", 987654);
        db->SetFloat("ShipPosV3X", -12.25f);
        db->SetFloat("Nan", Bits(0x7FC00123u));
        bool ok = db->Commit().ok;
        db->SetInt("TotalCoins", 1);  // never committed
        // The exit status is the child's only report: 0 means the commit succeeded, which the
        // parent checks before it trusts the file's contents.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    SettingsDatabase db;
    EXPECT_EQ(db.Open(path).outcome, Outcome::Opened);
    // Reading 1 here would mean that the write made after the commit had leaked into the file.
    EXPECT_EQ(db.GetInt("TotalCoins"), 987654);
    EXPECT_EQ(db.GetFloat("ShipPosV3X"), -12.25f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(db.GetFloat("Nan")), 0x7FC00123u);
}

TEST(SettingsDatabase, ReadsAStoreSeededWithTheShell) {
    TempDir dir;
    const std::string path = dir.File("seed.db");
    // The value column has no declared type, so SQLite keeps each value in the form it was
    // inserted. That lets the seed hold an int written as 2.0, a float written as 3, and values
    // too large for 32 bits: 4294967296 is 2^32.
    ASSERT_EQ(Sql(path,
                  "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
                  "('int','float')), value NOT NULL);"
                  "INSERT INTO settings VALUES ('TotalCoins', 'int', 500), ('UpgradeLevel', 'int', 2.0),"
                  " ('ShipPosV3X', 'float', 2.5), ('ShipPosV3Y', 'float', 3), ('NaN', 'float', X'7FC00000'),"
                  " ('Huge', 'float', 1e300), ('TooBig', 'int', 4294967296), ('Text', 'float', 'abc');"),
              "");
    ScopedLogCapture log;
    SettingsDatabase db;
    EXPECT_EQ(db.Open(path).outcome, Outcome::Opened);
    EXPECT_EQ(db.GetInt("TotalCoins"), 500);
    EXPECT_EQ(db.GetInt("UpgradeLevel"), 2);
    EXPECT_EQ(db.GetFloat("ShipPosV3X"), 2.5f);
    EXPECT_EQ(db.GetFloat("ShipPosV3Y"), 3.0f);
    EXPECT_TRUE(std::isnan(db.GetFloat("NaN")));
    // 1e300 is a valid REAL but beyond the range of a float, so it reads as infinity and not as
    // the default.
    EXPECT_EQ(db.GetFloat("Huge"), std::numeric_limits<float>::infinity());
    // Values that fit no 32-bit slot read as the default and stay in the file
    // untouched until the game writes the key.
    EXPECT_EQ(db.GetInt("TooBig", -1), -1);
    EXPECT_EQ(db.GetFloat("Text", -1), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TooBig"));
    db.SetInt("TotalCoins", 501);
    ASSERT_TRUE(db.Commit().ok);
    // Only TotalCoins was set, so the commit must not rewrite or drop the two rows it could not
    // read. 'Text' sorts before 'TooBig', hence the order of the result.
    EXPECT_EQ(Sql(path, "SELECT quote(value) FROM settings WHERE key IN ('TooBig', 'Text') ORDER BY key"),
              "'abc'|4294967296");
}

TEST(SettingsDatabase, FailedCommitKeepsValuesAndSucceedsOnRetry) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    SettingsDatabase db;
    (void)db.Open(path);
    db.SetInt("TotalCoins", 10);
    ASSERT_TRUE(db.Commit().ok);

    // A full disk: the file may not grow past its present size.
    sqlite3_exec(db.Connection(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    ScopedLogCapture log;
    db.SetInt("TotalCoins", 20);
    // Three hundred long keys need more pages than the small file has, so the commit is sure to
    // hit the page limit.
    for (int i = 0; i < 300; ++i) db.SetInt("InventoryItem-with-a-rather-long-fish-name-" + std::to_string(i), i);
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto status = db.Commit();
        ASSERT_FALSE(status.ok);
        EXPECT_NE(status.message.find(path), std::string::npos) << status.message;
        EXPECT_TRUE(db.HasPendingWrites());
        EXPECT_EQ(db.GetInt("TotalCoins"), 20);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "a failing commit is reported once, not every frame";
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    // The failed attempts included TotalCoins = 20, yet the file still holds 10: a commit is
    // applied whole or not at all.
    EXPECT_EQ(Sql(path, "SELECT value FROM settings WHERE key = 'TotalCoins'"), "10");

    // Space again: everything written meanwhile goes out in one go.
    db.SetInt("TotalCoins", 30);
    sqlite3_exec(db.Connection(), "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr);
    auto status = db.Commit();
    ASSERT_TRUE(status.ok) << status.message;
    // 300 item keys plus TotalCoins. Setting TotalCoins to 20 and then to 30 still makes one
    // write, with the latest value.
    EXPECT_EQ(status.written, 301u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "saving works again"));
    (void)db.Close();

    SettingsDatabase reopened;
    (void)reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TotalCoins"), 30);
    EXPECT_EQ(reopened.GetInt("InventoryItem-with-a-rather-long-fish-name-299"), 299);
}

TEST(SettingsDatabase, ALockedFileIsLeftAloneAndCommitsRetryUntilItIsFree) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    {
        SettingsDatabase db;
        (void)db.Open(path);
        db.SetInt("TotalCoins", 10);
        ASSERT_TRUE(db.Commit().ok);
    }
    // Another program holds the write lock: the store opens, but commits
    // must wait and try again.
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // BEGIN IMMEDIATE takes the write lock at once but leaves readers alone, which is why the open
    // below succeeds and only the commit fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ScopedLogCapture log;
    SettingsDatabase db;
    EXPECT_EQ(db.Open(path).outcome, Outcome::Opened);
    db.SetInt("TotalCoins", 11);
    EXPECT_FALSE(db.Commit().ok);
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    EXPECT_TRUE(db.Commit().ok);
    EXPECT_EQ(Sql(path, "SELECT value FROM settings WHERE key = 'TotalCoins'"), "11");
    (void)db.Close();

    // A rollback-journal file under an exclusive lock cannot even be read.
    // That says nothing about its bytes: it must not be moved aside.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The journal mode can leave WAL only while no other connection has the file open, so `db` had
    // to be closed before `other` switched it. The same object is then opened again here.
    auto r = db.Open(path);
    EXPECT_EQ(r.outcome, Outcome::Unreadable);
    EXPECT_NE(r.message.find(path), std::string::npos);
    db.SetInt("TotalCoins", 12);
    EXPECT_FALSE(db.Commit().ok);
    EXPECT_EQ(db.GetInt("TotalCoins"), 12);
    EXPECT_TRUE(dir.Matching("save.db.corrupt").empty());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone, but this session never read the file: what it wrote
    // does not go over the 11 saved there.
    EXPECT_FALSE(db.Close().ok);
    EXPECT_EQ(db.Open(path).outcome, Outcome::Opened);
    EXPECT_EQ(db.GetInt("TotalCoins"), 11);
    EXPECT_TRUE(dir.Matching("save.db.corrupt").empty());
}

TEST(SettingsDatabase, AFileThatCannotBeCreatedLeavesAWorkingInMemoryStore) {
    TempDir dir;
    // SQLite creates a missing file but not a missing folder, so this open fails without needing
    // special permissions.
    const std::string path = dir.File("no-such-dir/save.db");
    ScopedLogCapture log;
    SettingsDatabase db;
    auto r = db.Open(path);
    // Unavailable, unlike Unreadable in the test above, is the outcome when there is no existing
    // save that could be lost.
    EXPECT_EQ(r.outcome, Outcome::Unavailable);
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    db.SetInt("TotalCoins", 5);
    EXPECT_EQ(db.GetInt("TotalCoins"), 5);
    auto status = db.Commit();
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find(path), std::string::npos);
}

}  // namespace

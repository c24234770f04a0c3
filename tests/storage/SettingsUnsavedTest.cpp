// A store that cannot be opened at start runs unsaved, opens its file at a
// later commit once that works, and then saves everything written meanwhile.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/storage/SettingsDatabase.h"
#include "StoreTestFiles.h"

namespace {

using eng::LogLevel;
using eng::ScopedLogCapture;
using eng::SettingsDatabase;
using Outcome = eng::SettingsOpenResult::Outcome;
using storetest::TempDir;

// A disk that fills up and empties again on request, without privileges: a
// SQLite file system layered over the real one whose writes fail with
// SQLITE_FULL while `full` is set, as a full disk's do. It becomes the
// default for as long as it lives; one at a time.
class FullDisk {
public:
    // Copies the real file system's table, so whatever is not replaced here, such as deleting or
    // checking for files, still runs the platform's own functions. Declare this before any
    // database that uses it: locals are destroyed in reverse order, and open files point into this
    // object.
    FullDisk() {
        Instance() = this;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "store-test-full-disk";
        // SQLite allocates this many bytes per open file, so the room must hold the wrapper and,
        // right behind it, the real file object.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        // The copy brought along the real entry's link in SQLite's list of file systems;
        // registering sets its own.
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering an already known file system again with 1 only makes it the default again.
        sqlite3_vfs_register(real_, 1);
        Instance() = nullptr;
        // The flag is static and would outlive the object, so a test that stops early on a failed
        // ASSERT would otherwise leave the next case with a full disk.
        full = false;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    static inline bool full = false;

private:
    // SQLite sees only `base`, which has to come first so that a sqlite3_file pointer can be cast
    // to File and back.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        (void)vfs;
        sqlite3_vfs* real = Self()->real_;
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // SQLite calls xClose only if pMethods is set, even after a failed open. It stays null
        // unless the real open set its own, so the wrapper is closed exactly when the real file
        // needs it.
        f->base.pMethods = nullptr;
        int rc = real->xOpen(real, name, f->real, flags, outFlags);
        if (f->real->pMethods) {
            // One table serves all open files and is refilled at each open. That works because no
            // entry holds a particular file: each finds its own through Real(p). Copying first
            // keeps the real iVersion, which tells SQLite which of the later entries it may call.
            Self()->methods_ = *f->real->pMethods;
            sqlite3_io_methods& m = Self()->methods_;
            m.xClose = [](sqlite3_file* p) { return Real(p)->pMethods->xClose(Real(p)); };
            m.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) { return Real(p)->pMethods->xRead(Real(p), b, n, o); };
            m.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 o) {
                // Only writes fail; reads, locks and syncs go through, so an existing save can
                // still be read while the disk is full.
                return full ? SQLITE_FULL : Real(p)->pMethods->xWrite(Real(p), b, n, o);
            };
            m.xTruncate = [](sqlite3_file* p, sqlite3_int64 n) { return Real(p)->pMethods->xTruncate(Real(p), n); };
            m.xSync = [](sqlite3_file* p, int fl) { return Real(p)->pMethods->xSync(Real(p), fl); };
            m.xFileSize = [](sqlite3_file* p, sqlite3_int64* n) { return Real(p)->pMethods->xFileSize(Real(p), n); };
            m.xLock = [](sqlite3_file* p, int l) { return Real(p)->pMethods->xLock(Real(p), l); };
            m.xUnlock = [](sqlite3_file* p, int l) { return Real(p)->pMethods->xUnlock(Real(p), l); };
            m.xCheckReservedLock = [](sqlite3_file* p, int* r) { return Real(p)->pMethods->xCheckReservedLock(Real(p), r); };
            m.xFileControl = [](sqlite3_file* p, int op, void* a) { return Real(p)->pMethods->xFileControl(Real(p), op, a); };
            m.xSectorSize = [](sqlite3_file* p) { return Real(p)->pMethods->xSectorSize(Real(p)); };
            m.xDeviceCharacteristics = [](sqlite3_file* p) { return Real(p)->pMethods->xDeviceCharacteristics(Real(p)); };
            m.xShmMap = [](sqlite3_file* p, int pg, int sz, int ext, void volatile** out) {
                return Real(p)->pMethods->xShmMap(Real(p), pg, sz, ext, out);
            };
            m.xShmLock = [](sqlite3_file* p, int o, int n, int fl) { return Real(p)->pMethods->xShmLock(Real(p), o, n, fl); };
            m.xShmBarrier = [](sqlite3_file* p) { Real(p)->pMethods->xShmBarrier(Real(p)); };
            m.xShmUnmap = [](sqlite3_file* p, int del) { return Real(p)->pMethods->xShmUnmap(Real(p), del); };
            m.xFetch = [](sqlite3_file* p, sqlite3_int64 o, int n, void** out) { return Real(p)->pMethods->xFetch(Real(p), o, n, out); };
            m.xUnfetch = [](sqlite3_file* p, sqlite3_int64 o, void* b) { return Real(p)->pMethods->xUnfetch(Real(p), o, b); };
            f->base.pMethods = &m;
        }
        return rc;
    }

    static FullDisk*& Instance() {
        static FullDisk* instance = nullptr;
        return instance;
    }
    static FullDisk* Self() { return Instance(); }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
};

// How the disk or folder fails at start, and how it comes back.
struct Trouble {
    // Becomes the test's name suffix, so it may hold only letters and digits and must differ
    // between cases.
    const char* name;
    // A save from an earlier session is there.
    bool earlierSave;
    // Where the save lives, below the test's directory.
    const char* file;
    // Plain function pointers, so the lambdas in the table cannot capture; they reach the disk
    // through the static FullDisk::full.
    void (*fail)(const TempDir&);
    void (*mend)(const TempDir&);
};

const Trouble kTrouble[] = {
    // The folder the save goes in does not exist yet.
    {"MissingDirectory", false, "later/save.db", [](const TempDir&) {},
     [](const TempDir& d) { std::filesystem::create_directory(d.File("later")); }},
    {"FullDiskNewSave", false, "save.db", [](const TempDir&) { FullDisk::full = true; },
     [](const TempDir&) { FullDisk::full = false; }},
    {"FullDiskEarlierSave", true, "save.db", [](const TempDir&) { FullDisk::full = true; },
     [](const TempDir&) { FullDisk::full = false; }},
};

class UnsavedStart : public ::testing::TestWithParam<Trouble> {};

// Runs one session per kind of trouble: seed a save if the case has one, break the disk, play five
// frames whose commits all fail, mend it, and commit once more. A fresh database then reads the
// file to show what arrived.
TEST_P(UnsavedStart, NothingWrittenInTheSessionIsLostOnceTheFileOpens) {
    const Trouble& trouble = GetParam();
    TempDir dir;
    FullDisk disk;
    const std::string path = dir.File(trouble.file);
    if (trouble.earlierSave) {
        SettingsDatabase db;
        (void)db.Open(path);
        db.SetInt("TotalCoins", 40);
        db.SetInt("FishCaught", 3);
        db.SetInt("Untouched", 7);
        ASSERT_TRUE(db.Commit().ok);
    }

    trouble.fail(dir);
    // Starts before Open, so the single error counted below covers the failed open and all five
    // failed commits together.
    ScopedLogCapture log;
    SettingsDatabase db;
    auto r = db.Open(path);
    // With an earlier save the outcome of Open is left open here; the 90 coins expected at the end
    // need its 40 to have been read, though.
    if (!trouble.earlierSave) {
        EXPECT_EQ(r.outcome, Outcome::Unavailable) << r.message;
        EXPECT_NE(r.message.find("running unsaved"), std::string::npos) << r.message;
    }
    // A session's worth of frames, each committing what it wrote.
    for (int frame = 1; frame <= 5; ++frame) {
        // Reads back its own uncommitted value, so a failed commit must keep it: from 0 the frames
        // give 10, 20, 30, 40, 50, and from the seeded 40 they end at 90.
        db.SetInt("TotalCoins", db.GetInt("TotalCoins") + 10);
        db.SetFloat("ShipPosV3X", 0.5f * static_cast<float>(frame));
        db.SetInt("Frame" + std::to_string(frame), frame);
        // A deletion must wait like a write does. If it were dropped, the seeded FishCaught of 3
        // would still be in the file afterwards.
        if (frame == 3) db.DeleteKey("FishCaught");
        EXPECT_FALSE(db.Commit().ok);
        EXPECT_TRUE(db.HasPendingWrites());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "running unsaved is told once, not every frame";
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));

    trouble.mend(dir);
    // Nothing reopens the database by hand; this ordinary commit has to carry the new key and
    // everything held back since frame 1.
    db.SetInt("Frame6", 6);
    auto status = db.Commit();
    EXPECT_TRUE(status.ok) << status.message;
    EXPECT_FALSE(db.HasPendingWrites());
    EXPECT_TRUE(db.Close().ok);

    SettingsDatabase reopened;
    EXPECT_EQ(reopened.Open(path).outcome, Outcome::Opened);
    EXPECT_EQ(reopened.GetInt("TotalCoins"), trouble.earlierSave ? 90 : 50);
    // Only the last write per key counts: 0.5 * 5 from frame 5.
    EXPECT_EQ(reopened.GetFloat("ShipPosV3X"), 2.5f);
    for (int frame = 1; frame <= 6; ++frame) EXPECT_EQ(reopened.GetInt("Frame" + std::to_string(frame)), frame);
    EXPECT_FALSE(reopened.HasKey("FishCaught"));
    EXPECT_EQ(reopened.GetInt("Untouched"), trouble.earlierSave ? 7 : 0);
    // A disk that refuses writes must not be taken for a damaged save, which would leave a
    // set-aside copy under this prefix.
    EXPECT_TRUE(dir.Matching("save.db.corrupt").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsavedStart, ::testing::ValuesIn(kTrouble),
                         [](const auto& info) { return std::string(info.param.name); });

// The file was there all along but locked when the game started: the game
// ran on defaults, so what it wrote wins, and what it never touched stays.
TEST(SettingsUnsaved, AFileLockedAtStartKeepsTheKeysTheSessionDidNotWrite) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    {
        SettingsDatabase db;
        (void)db.Open(path);
        db.SetInt("TotalCoins", 500);
        db.SetInt("UpgradeLevel", 4);
        ASSERT_TRUE(db.Commit().ok);
        // Leaves write-ahead logging, where readers can carry on beside a writer. With a rollback
        // journal, an exclusive transaction shuts out reads as well, which the locked start needs.
        sqlite3_exec(db.Connection(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // Must succeed for the test to mean anything: it shows the lock is held before the database
    // tries to open.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ScopedLogCapture log;
    SettingsDatabase db;
    ASSERT_EQ(db.Open(path).outcome, Outcome::Unavailable);
    db.SetInt("TotalCoins", 25);
    EXPECT_FALSE(db.Commit().ok);
    // Ends the exclusive transaction, so the next commit finds the file free to open.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    db.SetInt("FishCaught", 1);
    ASSERT_TRUE(db.Commit().ok);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "saved now"));
    // The file held 500 and the session wrote 25 without seeing it; the session's value wins when
    // the two are merged.
    EXPECT_EQ(db.GetInt("TotalCoins"), 25);
    EXPECT_EQ(db.GetInt("UpgradeLevel"), 4) << "the file's other keys are loaded once it opens";
    (void)db.Close();
    SettingsDatabase reopened;
    (void)reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TotalCoins"), 25);
    EXPECT_EQ(reopened.GetInt("UpgradeLevel"), 4);
    EXPECT_EQ(reopened.GetInt("FishCaught"), 1);
}

}  // namespace

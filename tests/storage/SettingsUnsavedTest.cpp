// A store that cannot be opened at start runs unsaved, opens its file at a
// later commit once that works, and then saves everything written meanwhile;
// a save that is there but cannot be written is read and played from, and
// one that cannot be read is never written over.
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

// A disk that fills up, fails and mends again on request, without
// privileges: a SQLite file system layered over the real one. While `full`
// is set its writes fail with SQLITE_FULL, as a full disk's do, and so does
// making the -shm, which a full disk cannot grow; `writeError` and
// `readError` fail writes (and the -shm) or reads with an I/O error. It
// becomes the default for as long as it lives; one at a time.
class FullDisk {
public:
    FullDisk() {
        Instance() = this;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "store-test-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        Instance() = nullptr;
        full = writeError = readError = false;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    static inline bool full = false;
    static inline bool writeError = false;
    static inline bool readError = false;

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
        f->base.pMethods = nullptr;
        int rc = real->xOpen(real, name, f->real, flags, outFlags);
        if (f->real->pMethods) {
            Self()->methods_ = *f->real->pMethods;
            sqlite3_io_methods& m = Self()->methods_;
            m.xClose = [](sqlite3_file* p) { return Real(p)->pMethods->xClose(Real(p)); };
            m.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
                return readError ? SQLITE_IOERR_READ : Real(p)->pMethods->xRead(Real(p), b, n, o);
            };
            m.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 o) {
                return full ? SQLITE_FULL : writeError ? SQLITE_IOERR_WRITE : Real(p)->pMethods->xWrite(Real(p), b, n, o);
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
                if (full || writeError) return SQLITE_IOERR_SHMSIZE;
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

// How a save holding progress fails to open at start, and how it comes back.
struct StartFault {
    const char* name;
    // The save can still be read (and is played from) despite the fault.
    bool readable;
    // The last session was cut off, leaving its commits in the -wal.
    bool walLeft;
    void (*fail)(const std::string& path);
    void (*mend)(const std::string& path);
};

// Another program's exclusive lock on a rollback-journal file keeps even
// readers out.
sqlite3*& Locker() {
    static sqlite3* db = nullptr;
    return db;
}
void Lock(const std::string& path) {
    sqlite3_open(path.c_str(), &Locker());
    ASSERT_EQ(sqlite3_exec(Locker(), "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
}
void Unlock(const std::string&) {
    sqlite3_exec(Locker(), "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(Locker());
    Locker() = nullptr;
}

const StartFault kStartFaults[] = {
    {"FullDisk", true, false, [](const std::string&) { FullDisk::full = true; },
     [](const std::string&) { FullDisk::full = false; }},
    {"WriteError", true, false, [](const std::string&) { FullDisk::writeError = true; },
     [](const std::string&) { FullDisk::writeError = false; }},
    // Reading without the -wal would miss the last commits: not read at all.
    {"FullDiskWithAWalToReplay", false, true, [](const std::string&) { FullDisk::full = true; },
     [](const std::string&) { FullDisk::full = false; }},
    {"ReadError", false, false, [](const std::string&) { FullDisk::readError = true; },
     [](const std::string&) { FullDisk::readError = false; }},
    {"Locked", false, false, Lock, Unlock},
};

class StartFaultWithProgress : public ::testing::TestWithParam<StartFault> {};

// The probe that found it: a save of 457 coins on a full disk came back as
// 30 once space returned, the session's values written over it. Now a save
// that can be read is played from; one that cannot is never written over.
TEST_P(StartFaultWithProgress, NoSavedValueGoesBackwards) {
    const StartFault& fault = GetParam();
    TempDir dir;
    FullDisk disk;
    const std::string path = dir.File("save.db");
    {
        SettingsDatabase db;
        (void)db.Open(dir.File("earlier.db"));
        db.SetInt("TotalCoins", 457);
        db.SetInt("speedSpec", 3);
        db.SetFloat("ShipPosV3X", 12.5f);
        db.SetInt("FishCaught", 9);
        ASSERT_TRUE(db.Commit().ok);
        // Copied while open when the session was cut off, so its commits
        // are in the -wal only; after a clean close otherwise.
        if (fault.walLeft) {
            std::filesystem::copy_file(dir.File("earlier.db-wal"), path + "-wal");
            ASSERT_NE(storetest::ReadBytes(path + "-wal").size(), 0u);
            std::filesystem::copy_file(dir.File("earlier.db"), path);
        }
    }
    if (!fault.walLeft) std::filesystem::copy_file(dir.File("earlier.db"), path);

    fault.fail(path);
    // After the fault: the other program's lock rewrites the header itself.
    const std::string before = storetest::ReadBytes(path);
    ScopedLogCapture log;
    SettingsDatabase db;
    auto r = db.Open(path);
    EXPECT_EQ(r.outcome, fault.readable ? Outcome::OpenedReadOnly : Outcome::Unreadable) << r.message;
    EXPECT_FALSE(r.Persistent());
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
    EXPECT_EQ(db.GetInt("TotalCoins"), fault.readable ? 457 : 0) << "a save that can be read is played from";
    EXPECT_EQ(db.GetInt("speedSpec"), fault.readable ? 3 : 0);
    // A few frames of play, each committing what it wrote: coins earned as
    // the game does it (read, add, write), and a count that drops.
    for (int frame = 1; frame <= 3; ++frame) {
        db.SetInt("TotalCoins", db.GetInt("TotalCoins") + 10);
        db.SetInt("FishCaught", frame);
        EXPECT_FALSE(db.Commit().ok);
        EXPECT_EQ(db.GetInt("speedSpec"), fault.readable ? 3 : 0) << "a failed retry keeps what was read";
    }
    EXPECT_LE(log.Count(LogLevel::Error), 1u) << "told once, not every frame";

    fault.mend(path);
    EXPECT_EQ(db.Commit().ok, fault.readable);
    if (!fault.readable) {
        EXPECT_TRUE(storetest::ReadBytes(path) == before) << "not a byte of an unread save changes";
    }
    (void)db.Close();
    if (!fault.readable) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, "kept as it was"));
    }

    SettingsDatabase reopened;
    EXPECT_EQ(reopened.Open(path).outcome, Outcome::Opened);
    EXPECT_EQ(reopened.GetInt("TotalCoins"), fault.readable ? 487 : 457);
    EXPECT_EQ(reopened.GetInt("speedSpec"), 3);
    EXPECT_EQ(reopened.GetFloat("ShipPosV3X"), 12.5f);
    EXPECT_EQ(reopened.GetInt("FishCaught"), fault.readable ? 3 : 9);
    EXPECT_TRUE(dir.Matching("save.db.corrupt").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFaultWithProgress, ::testing::ValuesIn(kStartFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Read for reading only at start, the file may come back at the retry as
// something else than itself: restored from the backup after it was found
// damaged. The game has been playing from the values it read, so all of
// them go into the restored file, not only the ones the session changed.
TEST(SettingsUnsaved, ValuesReadForReadingOnlyAllReachAFileRestoredMeanwhile) {
    TempDir dir;
    FullDisk disk;
    const std::string path = dir.File("save.db");
    {
        SettingsDatabase db;
        (void)db.Open(path);
        db.SetInt("TotalCoins", 100);
        ASSERT_TRUE(db.Commit().ok);
        (void)db.Close();
        (void)db.Open(path);  // the backup now holds 100
        db.SetInt("TotalCoins", 457);
        db.SetInt("speedSpec", 3);
        ASSERT_TRUE(db.Commit().ok);
    }
    FullDisk::full = true;
    ScopedLogCapture log;
    SettingsDatabase db;
    ASSERT_EQ(db.Open(path).outcome, Outcome::OpenedReadOnly);
    db.SetInt("FishCaught", 1);
    EXPECT_FALSE(db.Commit().ok);
    FullDisk::full = false;
    storetest::WriteBytes(path, "not a database at all");
    ASSERT_TRUE(db.Commit().ok);
    (void)db.Close();
    SettingsDatabase reopened;
    (void)reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TotalCoins"), 457);
    EXPECT_EQ(reopened.GetInt("speedSpec"), 3);
    EXPECT_EQ(reopened.GetInt("FishCaught"), 1);
}

// The file was there all along but locked when the game started: the game
// could not read it and ran on defaults, so nothing it writes may go over
// the file, whose keys all keep their values.
TEST(SettingsUnsaved, AFileLockedAtStartKeepsTheKeysTheSessionDidNotWrite) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    {
        SettingsDatabase db;
        (void)db.Open(path);
        db.SetInt("TotalCoins", 500);
        db.SetInt("UpgradeLevel", 4);
        ASSERT_TRUE(db.Commit().ok);
        sqlite3_exec(db.Connection(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ScopedLogCapture log;
    SettingsDatabase db;
    ASSERT_EQ(db.Open(path).outcome, Outcome::Unreadable);
    db.SetInt("TotalCoins", 25);
    EXPECT_FALSE(db.Commit().ok);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    db.SetInt("FishCaught", 1);
    EXPECT_FALSE(db.Commit().ok) << "the lock is gone, but the session never saw the file";
    EXPECT_EQ(db.GetInt("TotalCoins"), 25);
    (void)db.Close();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kept as it was"));
    SettingsDatabase reopened;
    (void)reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TotalCoins"), 500);
    EXPECT_EQ(reopened.GetInt("UpgradeLevel"), 4);
    EXPECT_FALSE(reopened.HasKey("FishCaught"));
}

}  // namespace

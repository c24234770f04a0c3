// Design note. The whole store lives in a hash map; the file is only read at
// open and written at commit, so a read never waits on the disk and a frame
// that writes costs one short transaction at its end. Commit walks a list of
// the entries changed since the last commit, which is why a failed commit can
// simply leave the list as it is and try again next time.
//
// Opening is where saved progress is at risk, so it never writes over a file
// it has not proven good: a file that is not a database, fails the integrity
// check or has the wrong table is renamed aside (never deleted, never reused),
// and the store comes back from `<path>.bak`. Errors that say nothing about
// the file itself (locked, I/O, out of memory) leave it alone altogether. New
// files (a fresh store, a restored backup, the backup itself) are written
// under a temporary name and renamed into place, so a crash at any moment
// leaves either the old file or the complete new one.
#include "platform/storage/SettingsDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/log/Log.h"

namespace eng {

namespace fs = std::filesystem;

static_assert(sizeof(int) == 4, "the store holds 32-bit ints");
static_assert(sizeof(float) == 4, "the store holds 32-bit floats");

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int','float')), "
    "value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
// Opening may wait a while for another program to finish with the file.
// A commit may not: it runs at the end of a frame, and one that finds the
// file locked simply tries again next frame.
constexpr int kOpenBusyTimeoutMs = 250;
constexpr int kCommitBusyTimeoutMs = 10;

std::string Quoted(const std::string& file) { return "'" + file + "'"; }

bool Exists(const std::string& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

void RemoveIfPresent(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// Makes a rename durable: without it a power cut can bring back the old name.
void SyncDirectoryOf(const std::string& file) {
    fs::path dir = fs::path(file).parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void CloseQuietly(sqlite3*& db) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
}

struct Validation {
    enum class State { Good, Bad, Unusable };
    State state = State::Unusable;
    sqlite3* db = nullptr;  // open when Good
    std::string reason;
};

// Only these codes say the bytes of the file are wrong. Anything else (busy,
// locked, I/O, permissions, memory) may pass, so the file must be kept as is.
Validation::State Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: return Validation::State::Bad;
        default: return Validation::State::Unusable;
    }
}

Validation Fault(Validation v, sqlite3* db, int rc) {
    v.state = Classify(rc);
    v.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    CloseQuietly(db);
    return v;
}

Validation BadFile(sqlite3* db, std::string reason) {
    CloseQuietly(db);
    Validation v;
    v.state = Validation::State::Bad;
    v.reason = std::move(reason);
    return v;
}

// Opens `file` and proves it is an intact settings store. The connection is
// told not to checkpoint on close, so looking at a file that turns out to be
// bad cannot change a byte of it.
Validation Validate(const std::string& file, bool readOnly) {
    Validation v;
    sqlite3* db = nullptr;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return Fault(v, db, rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);

    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    if (rc != SQLITE_OK) return Fault(v, db, rc);
    rc = sqlite3_step(s);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fault(v, db, rc);
    if (verdict != "ok") {
        for (char& c : verdict)
            if (c == '\n') c = ' ';
        return BadFile(db, "integrity check: " + verdict);
    }

    // The table must be the one we write: `key` the only primary key (the
    // upsert relies on it) and `value` without a type, since a typed column
    // would convert what is stored (a REAL column turns -0.0 into 0).
    rc = sqlite3_prepare_v2(db,
                            "SELECT (SELECT type FROM sqlite_schema WHERE name = 'settings'), name, type, pk "
                            "FROM pragma_table_info('settings')",
                            -1, &s, nullptr);
    if (rc != SQLITE_OK) return Fault(v, db, rc);
    int columns = 0;
    std::string problem;
    std::string objectType;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        ++columns;
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(s, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        objectType = text(0);
        std::string name = text(1), type = text(2);
        int pk = sqlite3_column_int(s, 3);
        bool fits = (name == "key" && pk == 1) || (name == "kind" && pk == 0) ||
                    (name == "value" && pk == 0 && (type.empty() || sqlite3_stricmp(type.c_str(), "BLOB") == 0));
        if (!fits && problem.empty()) problem = "unexpected column '" + name + "' " + type;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return Fault(v, db, rc);
    if (columns == 0) return BadFile(db, "no 'settings' table");
    if (objectType != "table") return BadFile(db, "'settings' is a " + objectType + ", not a table");
    if (!problem.empty()) return BadFile(db, "wrong 'settings' table: " + problem);
    if (columns != 3) return BadFile(db, "wrong 'settings' table: " + std::to_string(columns) + " columns");

    v.state = Validation::State::Good;
    v.db = db;
    return v;
}

// A name beside `file` that no earlier moved-aside file (or its -wal) has.
std::string AsideName(const std::string& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = file + ".corrupt-" + stamp;
    std::string name = base;
    for (int n = 2; Exists(name) || Exists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Renames `file` and its -wal aside and drops the -shm, which only indexes
// the wal. Returns the new name, or empty
// with `error` set when the file itself could not be moved.
std::string MoveAside(const std::string& file, std::string& error) {
    std::string aside = AsideName(file);
    std::error_code ec;
    if (Exists(file)) {
        fs::rename(file, aside, ec);
        if (ec) {
            error = ec.message();
            return {};
        }
    }
    // The wal goes with its database so the pair stays readable together. An
    // empty one only records that the file was looked at. Whatever stays
    // behind is removed: it must not be replayed into the next file of this
    // name.
    if (Exists(file + "-wal") && fs::file_size(file + "-wal", ec) > 0 && !ec) fs::rename(file + "-wal", aside + "-wal", ec);
    RemoveIfPresent(file + "-wal");
    RemoveIfPresent(file + "-shm");
    SyncDirectoryOf(file);
    return aside;
}

// Builds a database under a temporary name with `fill`, switches it to a
// plain rollback journal (a backup taken of a WAL store would otherwise keep
// the WAL flag and grow sidecar files) and renames it to `target`. Unless
// `replace`, an existing `target` is never overwritten.
template <class Fill>
bool WriteAtomically(const std::string& target, bool replace, Fill fill, std::string& error) {
    const std::string temp = target + ".partial";
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) RemoveIfPresent(temp + suffix);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (ok) ok = fill(db, error);
    if (ok) ok = Exec(db, "PRAGMA journal_mode=DELETE", error);
    if (db) {
        rc = sqlite3_close(db);
        if (ok && rc != SQLITE_OK) {
            ok = false;
            error = sqlite3_errstr(rc);
        }
    }
    if (ok && !replace && Exists(target)) {
        ok = false;
        error = Quoted(target) + " appeared meanwhile";
    }
    if (ok) {
        std::error_code ec;
        fs::rename(temp, target, ec);
        if (ec) {
            ok = false;
            error = ec.message();
        }
    }
    if (!ok) {
        for (const char* suffix : {"", "-journal"}) RemoveIfPresent(temp + suffix);
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

bool CopyDatabase(sqlite3* source, sqlite3* dest, std::string& error) {
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        error = sqlite3_errmsg(dest);
        return false;
    }
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errstr(rc);
        return false;
    }
    return true;
}

bool CreateTable(sqlite3* db, std::string& error) { return Exec(db, kCreateTable, error); }

float FloatFromDouble(double d) {
    // Out-of-range seeds saturate instead of being undefined.
    if (d > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (d < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace

SettingsDatabase::SettingsDatabase() = default;

SettingsDatabase::~SettingsDatabase() {
    if (!IsInMemory()) (void)Close();
}

SettingsOpenResult SettingsDatabase::Open(const std::string& path) {
    if (!IsInMemory()) (void)Close();
    entries_.clear();
    dirty_.clear();
    if (path.empty()) return {SettingsOpenResult::Outcome::Created, "in-memory settings store"};
    path_ = path;
    return OpenFile(path);
}

SettingsOpenResult SettingsDatabase::OpenFile(const std::string& path) {
    using Outcome = SettingsOpenResult::Outcome;
    using State = Validation::State;
    const std::string backup = path + ".bak";

    auto unavailable = [&](const std::string& why) {
        CloseConnection();
        entries_.clear();
        unavailable_ = "settings store " + Quoted(path) + " cannot be used: " + why +
                       "; nothing will be saved this session";
        Log::Error(unavailable_);
        return SettingsOpenResult{Outcome::Unavailable, unavailable_};
    };
    // Validates the file now at `path` and makes it the open store.
    auto attachPath = [&](std::string& error) {
        Validation v = Validate(path, false);
        if (v.state != State::Good) {
            error = v.reason;
            return false;
        }
        return Attach(v.db, error);
    };

    std::string error;
    std::string trouble;  // what was wrong with the main file
    const bool existed = Exists(path);
    if (existed) {
        Validation v = Validate(path, false);
        if (v.state == State::Good) {
            if (!Attach(v.db, error)) return unavailable(error);
            MakeBackup();
            std::string message = "settings store " + Quoted(path) + " opened (" + std::to_string(entries_.size()) + " keys)";
            Log::Info(message);
            return {Outcome::Opened, message};
        }
        if (v.state == State::Unusable) return unavailable(v.reason);
        std::string aside = MoveAside(path, error);
        if (aside.empty()) return unavailable("it is damaged (" + v.reason + ") and could not be moved aside: " + error);
        trouble = Quoted(path) + " is damaged (" + v.reason + "); it was moved aside to " + Quoted(aside);
    } else {
        // A wal without its database would be replayed into the next file of
        // that name.
        std::error_code ec;
        if (Exists(path + "-wal") && fs::file_size(path + "-wal", ec) > 0 && !ec) {
            std::string aside = MoveAside(path, error);
            Log::Warning("settings store " + Quoted(path) + " is missing but its -wal file was there; moved it aside to " +
                         Quoted(aside + "-wal"));
        }
        RemoveIfPresent(path + "-wal");
        RemoveIfPresent(path + "-shm");
    }

    std::string backupTrouble;
    if (Exists(backup)) {
        Validation b = Validate(backup, true);
        if (b.state == State::Good) {
            bool restored = WriteAtomically(
                path, false, [&](sqlite3* dest, std::string& err) { return CopyDatabase(b.db, dest, err); }, error);
            CloseQuietly(b.db);
            if (!restored || !attachPath(error))
                return unavailable((trouble.empty() ? Quoted(path) + " is missing" : trouble) +
                                   "; restoring the backup " + Quoted(backup) + " failed: " + error);
            MakeBackup();
            std::string message = "settings store " + (trouble.empty() ? Quoted(path) + " was missing" : trouble) +
                                  "; restored from the backup " + Quoted(backup) + " (" +
                                  std::to_string(entries_.size()) + " keys)";
            if (existed)
                Log::Error(message);
            else
                Log::Warning(message);
            return {Outcome::Recovered, message};
        }
        if (b.state == State::Bad) {
            std::string aside = MoveAside(backup, error);
            backupTrouble = "the backup " + Quoted(backup) + " is damaged too (" + b.reason + ")" +
                            (aside.empty() ? "" : "; it was moved aside to " + Quoted(aside));
        } else {
            // Starting empty now would have the next open back up the empty
            // store over the one copy of the progress.
            return unavailable((trouble.empty() ? Quoted(path) + " is missing" : trouble) + " and the backup " +
                               Quoted(backup) + " cannot be read (" + b.reason + ")");
        }
    }

    if (!WriteAtomically(path, false, CreateTable, error) || !attachPath(error))
        return unavailable((trouble.empty() ? "" : trouble + "; ") + "creating a new store failed: " + error);
    MakeBackup();
    if (!existed && backupTrouble.empty()) {
        std::string message = "settings store " + Quoted(path) + " created";
        Log::Info(message);
        return {Outcome::Created, message};
    }
    std::string message = "settings store " + (trouble.empty() ? Quoted(path) + " was missing" : trouble) + "; " +
                          (backupTrouble.empty() ? "there is no backup" : backupTrouble) +
                          "; starting with an empty store";
    Log::Error(message);
    return {Outcome::StartedEmpty, message};
}

bool SettingsDatabase::Attach(sqlite3* db, std::string& error) {
    db_ = db;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // NORMAL under WAL: a commit survives a crash of the game; only a power
    // cut can take back the last commits, and never leaves a damaged file.
    if (!Exec(db_, "PRAGMA journal_mode=WAL", error) || !Exec(db_, "PRAGMA synchronous=NORMAL", error)) {
        CloseConnection();
        return false;
    }
    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {{&begin_, "BEGIN IMMEDIATE"},
                      {&commit_, "COMMIT"},
                      {&rollback_, "ROLLBACK"},
                      {&upsert_, kUpsert},
                      {&delete_, kDelete}};
    for (auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            CloseConnection();
            return false;
        }
    }
    if (!LoadRows(error)) {
        CloseConnection();
        entries_.clear();
        return false;
    }
    sqlite3_busy_timeout(db_, kCommitBusyTimeoutMs);
    unavailable_.clear();
    return true;
}

bool SettingsDatabase::LoadRows(std::string& error) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &s, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        const char* kindText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        std::string_view kind = kindText ? kindText : "";
        Entry e;
        e.kind = Kind::Unreadable;
        int type = sqlite3_column_type(s, 2);
        if (kind == "int") {
            if (type == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                    e.kind = Kind::Int;
                    e.bits = static_cast<std::uint32_t>(static_cast<int>(v));
                }
            } else if (type == SQLITE_FLOAT) {
                double d = sqlite3_column_double(s, 2);
                if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::trunc(d)) {
                    e.kind = Kind::Int;
                    e.bits = static_cast<std::uint32_t>(static_cast<int>(d));
                }
            }
        } else if (kind == "float") {
            if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                e.kind = Kind::Float;
                e.bits = std::bit_cast<std::uint32_t>(FloatFromDouble(sqlite3_column_double(s, 2)));
            } else if (type == SQLITE_BLOB && sqlite3_column_bytes(s, 2) == 4) {
                const unsigned char* b = static_cast<const unsigned char*>(sqlite3_column_blob(s, 2));
                e.kind = Kind::Float;
                e.bits = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
            }
        }
        if (e.kind == Kind::Unreadable)
            Log::Warning("settings store " + Quoted(path_) + ": key '" + key + "' holds an unreadable " +
                         std::string(kind) + " value; it reads as the default until written");
        entries_.insert_or_assign(std::move(key), e);
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

void SettingsDatabase::MakeBackup() {
    std::string error;
    const std::string backup = path_ + ".bak";
    bool ok = WriteAtomically(
        backup, true, [&](sqlite3* dest, std::string& err) { return CopyDatabase(db_, dest, err); }, error);
    if (!ok) Log::Warning("settings store " + Quoted(path_) + ": could not write the backup " + Quoted(backup) + ": " + error);
}

void SettingsDatabase::CloseConnection() {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        if (sqlite3_close(db_) != SQLITE_OK)
            Log::Warning("settings store " + Quoted(path_) + ": closing failed: " + sqlite3_errmsg(db_));
        db_ = nullptr;
    }
}

SettingsCommitStatus SettingsDatabase::Close() {
    SettingsCommitStatus status = Commit();
    if (!status.ok)
        Log::Error("settings store " + Quoted(path_) + " closed with " + std::to_string(dirty_.size()) +
                   " unsaved values");
    CloseConnection();
    entries_.clear();
    dirty_.clear();
    path_.clear();
    unavailable_.clear();
    failing_.clear();
    return status;
}

int SettingsDatabase::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.kind != Kind::Int) return defaultValue;
    return static_cast<int>(it->second.bits);
}

float SettingsDatabase::GetFloat(std::string_view key, float defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.kind != Kind::Float) return defaultValue;
    return std::bit_cast<float>(it->second.bits);
}

void SettingsDatabase::SetInt(std::string_view key, int value) { Write(key, Kind::Int, static_cast<std::uint32_t>(value)); }

void SettingsDatabase::SetFloat(std::string_view key, float value) {
    Write(key, Kind::Float, std::bit_cast<std::uint32_t>(value));
}

bool SettingsDatabase::HasKey(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind != Kind::Deleted;
}

void SettingsDatabase::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.kind == Kind::Deleted) return;
    it->second.kind = Kind::Deleted;
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
}

void SettingsDatabase::Write(std::string_view key, Kind kind, std::uint32_t bits) {
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
    Entry& e = it->second;
    // Rewriting the value already held (saved or pending) is no change; the
    // auto-save does this every second while nothing moves.
    if (e.kind == kind && e.bits == bits) return;
    e.kind = kind;
    e.bits = bits;
    if (!e.dirty) {
        e.dirty = true;
        dirty_.push_back(&*it);
    }
}

SettingsCommitStatus SettingsDatabase::Fail(const char* what, const std::string& cause) {
    if (db_ && !sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
    SettingsCommitStatus status;
    status.ok = false;
    status.message = "settings store " + Quoted(path_) + ": saving " + std::to_string(dirty_.size()) +
                     " changed values failed (" + what + ": " + cause +
                     "); they are kept in memory and retried at the next commit";
    if (cause != failing_) {
        failing_ = cause;
        Log::Error(status.message);
    }
    return status;
}

SettingsCommitStatus SettingsDatabase::Commit() {
    SettingsCommitStatus status;
    if (dirty_.empty()) return status;
    if (IsInMemory()) {
        for (Map::value_type* p : dirty_) p->second.dirty = false;
        for (Map::value_type* p : dirty_)
            if (p->second.kind == Kind::Deleted) entries_.erase(entries_.find(p->first));
        status.written = dirty_.size();
        dirty_.clear();
        return status;
    }
    if (!db_) {
        status.ok = false;
        status.message = unavailable_;
        if (failing_ != unavailable_) {
            failing_ = unavailable_;
            Log::Error(unavailable_);
        }
        return status;
    }

    // The message is taken before the reset, which may replace it.
    auto step = [this](sqlite3_stmt* s, const char* what, SettingsCommitStatus& failure) {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(s);
            return true;
        }
        std::string cause = sqlite3_errmsg(db_);
        sqlite3_reset(s);
        failure = Fail(what, cause);
        return false;
    };
    if (!step(begin_, "begin", status)) return status;
    for (Map::value_type* p : dirty_) {
        const std::string& key = p->first;
        const Entry& e = p->second;
        sqlite3_stmt* s = e.kind == Kind::Deleted ? delete_ : upsert_;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::array<unsigned char, 4> nan{};
        if (e.kind == Kind::Int) {
            sqlite3_bind_text(s, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(s, 3, static_cast<int>(e.bits));
        } else if (e.kind == Kind::Float) {
            sqlite3_bind_text(s, 2, "float", 5, SQLITE_STATIC);
            float f = std::bit_cast<float>(e.bits);
            if (std::isnan(f)) {
                nan = {static_cast<unsigned char>(e.bits >> 24), static_cast<unsigned char>(e.bits >> 16),
                       static_cast<unsigned char>(e.bits >> 8), static_cast<unsigned char>(e.bits)};
                sqlite3_bind_blob(s, 3, nan.data(), 4, SQLITE_STATIC);
            } else {
                sqlite3_bind_double(s, 3, static_cast<double>(f));
            }
        }
        if (!step(s, "write", status)) return status;
    }
    if (!step(commit_, "commit", status)) return status;

    for (Map::value_type* p : dirty_) p->second.dirty = false;
    for (Map::value_type* p : dirty_)
        if (p->second.kind == Kind::Deleted) entries_.erase(entries_.find(p->first));
    status.written = dirty_.size();
    dirty_.clear();
    if (!failing_.empty()) {
        Log::Info("settings store " + Quoted(path_) + ": saving works again");
        failing_.clear();
    }
    return status;
}

}  // namespace eng

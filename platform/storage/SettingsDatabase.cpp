// Design note. The whole store lives in a hash map; the file is only read at
// open and written at commit, so a read never waits on the disk and a frame
// that writes costs one short transaction at its end. Commit walks a list of
// the entries changed since the last commit, which is why a failed commit can
// simply leave the list as it is and try again next time. What happens to the
// files at open (the check, moving bad files aside, the backup) lives in
// SettingsRecovery, SettingsFileCheck and SettingsFiles.
#include "platform/port/Port.h"
#include "platform/storage/SettingsDatabase.h"

#include <sqlite3.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/log/Log.h"
#include "platform/storage/SettingsFiles.h"
#include "platform/storage/SettingsRecovery.h"
#include "platform/storage/SettingsSql.h"

namespace eng {

using settings_sql::Exec;
using settings_sql::Quoted;

static_assert(sizeof(int) == 4, "the store holds 32-bit ints");
static_assert(sizeof(float) == 4, "the store holds 32-bit floats");

namespace {

constexpr const char* kUpsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
// A commit may not wait for a lock: it runs at the end of a frame, and one
// that finds the file locked simply tries again next frame.
constexpr int kCommitBusyTimeoutMs = 10;
// SQLite's default for checkpointing the -wal into the file.
constexpr int kAutoCheckpointFrames = 1000;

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

SettingsRecovery::Target SettingsDatabase::RecoveryTarget() {
    SettingsRecovery::Target target;
    target.attach = [this](sqlite3* db, std::string& error) { return Attach(db, error); };
    target.loadReadOnly = [this](sqlite3* db, std::string& error) { return LoadReadOnly(db, error); };
    target.keyCount = [this] { return entries_.size(); };
    target.detach = [this] {
        CloseConnection();
        DropFileValues();
    };
    return target;
}

SettingsOpenResult SettingsDatabase::OpenFile(const std::string& path) {
    SettingsRecovery::Result result = SettingsRecovery::Open(path, RecoveryTarget(), SettingsRecovery::Attempt::Start);
    Log::Write(result.level, result.open.message);
    switch (result.open.outcome) {
        case SettingsOpenResult::Outcome::Unreadable: keepOut_ = true; [[fallthrough]];
        case SettingsOpenResult::Outcome::Unavailable:
            unavailable_ = result.open.message;
            failing_ = unavailable_;
            break;
        // The first commit that cannot open the file for writing says so.
        case SettingsOpenResult::Outcome::OpenedReadOnly: unavailable_ = result.open.message; break;
        default: break;
    }
    return result.open;
}

// Whatever the session wrote meanwhile wins over the file: the game has been
// running on those values.
bool SettingsDatabase::Reopen() {
    const bool hadReadOnlyValues = readOnlyValues_;
    SettingsRecovery::Result result = SettingsRecovery::Open(path_, RecoveryTarget(), SettingsRecovery::Attempt::Retry);
    if (result.open.outcome == SettingsOpenResult::Outcome::Unavailable) {
        unavailable_ = result.open.message;
        return false;
    }
    // The game plays from the values read at start; a file that came back
    // as something else (restored, created anew) gets all of them.
    if (hadReadOnlyValues && result.open.outcome != SettingsOpenResult::Outcome::Opened)
        for (Map::value_type& entry : entries_)
            if (!entry.second.dirty && entry.second.kind != Kind::Unreadable) {
                entry.second.dirty = true;
                dirty_.push_back(&entry);
            }
    const size_t waiting = dirty_.size();
    Log::Write(result.level, result.open.message + "; the " + std::to_string(waiting) +
                                 " values written while it could not be opened are saved now");
    return true;
}

// A -wal left beside another save must be told from this save's own, so each
// run of the -wal carries this save's id: SQLite starts the -wal over only at
// the first write after a checkpoint, so the commit after attaching and the
// one after each checkpoint rewrite the id. This replaces SQLite's own
// automatic checkpoint, with the same threshold, so that the store knows
// when one happened; stamping every commit would cost a page per commit.
int SettingsDatabase::WalCommitted(void* self, sqlite3* db, const char* name, int frames) {
    if (frames >= kAutoCheckpointFrames) {
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        static_cast<SettingsDatabase*>(self)->needStamp_ = true;
    }
    return SQLITE_OK;
}

void SettingsDatabase::DropFileValues() {
    if (readOnlyValues_) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.dirty)
            ++it;
        else
            it = entries_.erase(it);
    }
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
                      {&stamp_, nullptr},
                      {&commit_, "COMMIT"},
                      {&rollback_, "ROLLBACK"},
                      {&upsert_, kUpsert},
                      {&delete_, kDelete}};
    // A store without a save id (seeded with the shell, or older) gets one
    // now; should writing it fail, the first commit writes it.
    std::int32_t saveId = 0;
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
        saveId = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const std::string stamp = "PRAGMA user_version = " + std::to_string(saveId ? saveId : SettingsFiles::NewSaveId());
    if (saveId == 0) {
        std::string ignored;
        (void)Exec(db_, stamp.c_str(), ignored);
    }
    for (auto& s : statements) {
        const char* sql = s.sql ? s.sql : stamp.c_str();
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            CloseConnection();
            return false;
        }
    }
    if (!LoadRows(error)) {
        CloseConnection();
        DropFileValues();
        return false;
    }
    sqlite3_busy_timeout(db_, kCommitBusyTimeoutMs);
    sqlite3_wal_hook(db_, &SettingsDatabase::WalCommitted, this);
    needStamp_ = true;
    unavailable_.clear();
    readOnlyValues_ = false;
    return true;
}

bool SettingsDatabase::LoadReadOnly(sqlite3* db, std::string& error) {
    db_ = db;
    const bool loaded = LoadRows(error);
    CloseConnection();
    if (!loaded) {
        DropFileValues();
        return false;
    }
    readOnlyValues_ = true;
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
                e.bits = port::bit_cast<std::uint32_t>(FloatFromDouble(sqlite3_column_double(s, 2)));
            } else if (type == SQLITE_BLOB && sqlite3_column_bytes(s, 2) == 4) {
                const unsigned char* b = static_cast<const unsigned char*>(sqlite3_column_blob(s, 2));
                e.kind = Kind::Float;
                e.bits = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
            }
        }
        // A key written while the file could not be opened keeps that value.
        if (entries_.contains(key)) continue;
        if (e.kind == Kind::Unreadable)
            Log::Warning("settings store " + Quoted(path_) + ": key '" + key + "' holds an unreadable " +
                         std::string(kind) + " value; it reads as the default until written");
        entries_.emplace(std::move(key), e);
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

void SettingsDatabase::CloseConnection() {
    for (sqlite3_stmt** s : {&begin_, &stamp_, &commit_, &rollback_, &upsert_, &delete_}) {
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
                   " unsaved values" + (keepOut_ ? "; the save it could not read was kept as it was" : ""));
    CloseConnection();
    entries_.clear();
    dirty_.clear();
    path_.clear();
    unavailable_.clear();
    failing_.clear();
    readOnlyValues_ = false;
    keepOut_ = false;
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
    return port::bit_cast<float>(it->second.bits);
}

void SettingsDatabase::SetInt(std::string_view key, int value) { Write(key, Kind::Int, static_cast<std::uint32_t>(value)); }

void SettingsDatabase::SetFloat(std::string_view key, float value) {
    Write(key, Kind::Float, port::bit_cast<std::uint32_t>(value));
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
    if (!db_ && (keepOut_ || !Reopen())) {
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
    // Rewriting the save id puts the header page, which holds it, into the
    // -wal; see WalCommitted for when that is needed.
    const bool stamping = needStamp_;
    if (stamping && !step(stamp_, "write", status)) return status;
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
            float f = port::bit_cast<float>(e.bits);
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
    if (stamping) needStamp_ = false;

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

#include "platform/storage/SettingsFiles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <random>

#include "platform/port/Port.h"
#include "platform/storage/SettingsSql.h"

namespace eng {

namespace fs = std::filesystem;
using settings_sql::Exec;
using settings_sql::Quoted;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('int','float')), "
    "value NOT NULL)";

// Makes a rename durable: without it a power cut can bring back the old name.
void SyncDirectoryOf(const std::string& file) {
    fs::path dir = fs::path(file).parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    for (int n = 2; SettingsFiles::Exists(name) || SettingsFiles::Exists(name + "-wal"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

bool SettingsFiles::Exists(const std::string& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

void SettingsFiles::RemoveIfPresent(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

bool SettingsFiles::HasContent(const std::string& file) {
    std::error_code ec;
    return Exists(file) && fs::file_size(file, ec) > 0 && !ec;
}

std::string SettingsFiles::MoveAside(const std::string& file, std::string& error) {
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
    if (HasContent(file + "-wal")) fs::rename(file + "-wal", aside + "-wal", ec);
    RemoveIfPresent(file + "-wal");
    RemoveIfPresent(file + "-shm");
    SyncDirectoryOf(file);
    return aside;
}

// A backup taken of a WAL store would otherwise keep the WAL flag and grow
// sidecar files, hence the switch to a rollback journal before the rename.
bool SettingsFiles::WriteAtomically(const std::string& target, bool replace, const Fill& fill, std::string& error) {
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

bool SettingsFiles::CopyDatabase(sqlite3* source, sqlite3* dest, std::string& error) {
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

bool SettingsFiles::CreateTable(sqlite3* db, std::string& error) {
    const std::string stamp = "PRAGMA user_version = " + std::to_string(NewSaveId());
    return Exec(db, kCreateTable, error) && Exec(db, stamp.c_str(), error);
}

bool SettingsFiles::MakeBackup(sqlite3* db, const std::string& path, std::string& error) {
    return WriteAtomically(
        path + ".bak", true, [&](sqlite3* dest, std::string& err) { return CopyDatabase(db, dest, err); }, error);
}

std::int32_t SettingsFiles::NewSaveId() {
    std::random_device entropy;
    std::uint32_t id = entropy();
    return port::bit_cast<std::int32_t>(id == 0 ? 1u : id);
}

}  // namespace eng

#include "platform/storage/SettingsFileCheck.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/port/Port.h"
#include "platform/storage/SettingsSql.h"

namespace eng {

using settings_sql::CloseQuietly;

namespace {

using State = SettingsFileCheck::State;

bool Writable(const std::string& file) {
    std::string dir = std::filesystem::path(file).parent_path().string();
    if (dir.empty()) dir = ".";
    return ::access(file.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
}

// Damage shows as many codes, not only as corruption: a flipped write
// version in the header makes SQLite treat the file as read-only, a flipped
// schema format byte as an unsupported format (a plain error). So only the
// codes that come from the file's surroundings leave it alone; moving a file
// aside for a lock, a full disk or a failed read would trade the newest
// progress for an older backup.
State Classify(int rc, const std::string& file) {
    switch (rc & 0xff) {
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
        case SQLITE_NOLFS: return State::Unusable;
        // The extended read-only codes are about locks and folders; the plain
        // one on a file we may write comes from the header.
        case SQLITE_READONLY: return rc == SQLITE_READONLY && Writable(file) ? State::Bad : State::Unusable;
        default: return State::Bad;
    }
}

SettingsFileCheck FaultOf(SettingsFileCheck v, sqlite3* db, int rc, const std::string& file) {
    v.state = Classify(rc, file);
    v.code = rc;
    v.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc == SQLITE_READONLY && v.state == State::Bad) v.reason = "the header allows reading only (" + v.reason + ")";
    CloseQuietly(db);
    return v;
}

SettingsFileCheck BadFile(sqlite3* db, std::string reason) {
    CloseQuietly(db);
    SettingsFileCheck v;
    v.state = State::Bad;
    v.reason = std::move(reason);
    return v;
}

// The first 100 bytes of the file as they are on disk, before any -wal is
// replayed; empty when the file is shorter.
std::string RawHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(100, '\0');
    if (!in.read(header.data(), static_cast<std::streamsize>(header.size()))) return {};
    return header;
}

std::int32_t HeaderInt(const std::string& header, size_t offset) {
    auto b = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(header[offset + i])); };
    return port::bit_cast<std::int32_t>(b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
}

// A URI for `file` with the query `query`: every byte but the plainest
// escaped, so a '?', '#' or '%' in a folder's name stays part of the path.
std::string FileUri(const std::string& file, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

}  // namespace

// The connection is told not to checkpoint on close, so looking at a file
// that turns out to be bad cannot change a byte of it.
SettingsFileCheck SettingsFileCheck::Run(const std::string& file, Access access, int busyTimeoutMs) {
    SettingsFileCheck v;
    auto Fault = [&file](SettingsFileCheck check, sqlite3* db, int rc) { return FaultOf(std::move(check), db, rc, file); };
    const bool readOnly = access != Access::ReadWrite;
    const std::string header = RawHeader(file);
    sqlite3* db = nullptr;
    int rc;
    if (access == Access::Immutable)
        rc = sqlite3_open_v2(FileUri(file, "mode=ro&immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    else
        rc = sqlite3_open_v2(file.c_str(), &db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) return Fault(v, db, rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);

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

    // A header whose write version SQLite does not know opens read-only,
    // which the connection tells once it has read the header; a file we may
    // not write is read-only too, but that is a permission and it stays
    // readable. A read-only look at a backup reads the byte itself.
    if (!readOnly) {
        if (sqlite3_db_readonly(db, "main") == 1 && Writable(file))
            return BadFile(db, "the header allows reading only");
    } else if (unsigned char writeVersion = header.empty() ? 1 : static_cast<unsigned char>(header[18]);
               writeVersion < 1 || writeVersion > 2) {
        return BadFile(db, "the header allows reading only (write version " + std::to_string(writeVersion) + ")");
    }

    rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    if (rc != SQLITE_OK) return Fault(v, db, rc);
    rc = sqlite3_step(s);
    std::int32_t saveId = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) return Fault(v, db, rc);
    std::int32_t fileSaveId = header.empty() ? 0 : HeaderInt(header, 60);
    if (fileSaveId != 0 && saveId != fileSaveId)
        return BadFile(db, "its -wal file comes from another save (save id " + std::to_string(saveId) +
                               ", the file's is " + std::to_string(fileSaveId) + ")");

    v.state = State::Good;
    v.db = db;
    return v;
}

}  // namespace eng

#include "platform/storage/SettingsFileCheck.h"

#include <sqlite3.h>

#include <utility>

#include "platform/storage/SettingsSql.h"

namespace eng {

using settings_sql::CloseQuietly;

namespace {

// Opening may wait a while for another program to finish with the file.
constexpr int kOpenBusyTimeoutMs = 250;

using State = SettingsFileCheck::State;

// Only these codes say the bytes of the file are wrong. Anything else (busy,
// locked, I/O, permissions, memory) may pass, so the file must be kept as is.
State Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: return State::Bad;
        default: return State::Unusable;
    }
}

SettingsFileCheck Fault(SettingsFileCheck v, sqlite3* db, int rc) {
    v.state = Classify(rc);
    v.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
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

}  // namespace

// The connection is told not to checkpoint on close, so looking at a file
// that turns out to be bad cannot change a byte of it.
SettingsFileCheck SettingsFileCheck::Run(const std::string& file, bool readOnly) {
    SettingsFileCheck v;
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

    v.state = State::Good;
    v.db = db;
    return v;
}

}  // namespace eng

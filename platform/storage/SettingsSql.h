#pragma once
// Small SQLite helpers shared by the settings store's files; not for use
// outside platform/storage/.
#include <sqlite3.h>

#include <string>

namespace eng::settings_sql {

inline std::string Quoted(const std::string& file) { return "'" + file + "'"; }

inline void CloseQuietly(sqlite3*& db) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

// Runs `sql`; on failure `error` holds SQLite's message.
inline bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
}

}  // namespace eng::settings_sql

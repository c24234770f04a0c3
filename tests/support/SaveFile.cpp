/*
 * Seeds and reads a settings file directly with SQLite. Each call opens its own connection and
 * closes it before returning, so no lock is held while a game process uses the file. The typed
 * readers all go through Rows, which yields key and number pairs, and absent keys come back as
 * nullopt or an empty list.
 */
#include "SaveFile.h"

#include <cmath>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

namespace {

sqlite3* Open(const std::string& path) {
    sqlite3* db = nullptr;
    // Read-write even to read: the game leaves a write-ahead log beside the file.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    return db;
}

}  // namespace

// The process id keeps test programs running at the same time apart. Within one process, two
// objects with the same name would share a file.
SaveFile::SaveFile(const std::string& name)
    : path_((std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".db")).string()) {
    Remove();
}

// Does not remove anything first, unlike the other constructor: the file is already there to be
// read. The destructor still deletes it.
SaveFile::SaveFile(ExactPath, const std::string& path) : path_(path) {}

// The class cannot be copied, so this relies on the result being built directly in the caller's
// object; no temporary exists whose destructor would delete the file.
SaveFile SaveFile::At(const std::string& path) { return SaveFile(ExactPath{}, path); }

SaveFile::~SaveFile() { Remove(); }

void SaveFile::Exec(const std::string& sql) const {
    sqlite3* db = Open(path_);
    char* error = nullptr;
    // The table is created ahead of the caller's SQL, so a test can seed a save before the game
    // has ever run.
    const std::string all =
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
        "('int','float')), value NOT NULL);" +
        sql;
    EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

void SaveFile::SetInt(const std::string& key, int value) const {
    Exec("");  // the file and its table
    sqlite3* db = Open(path_);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES (?1, 'int', ?2)", -1, &s, nullptr),
              SQLITE_OK);
    // Binding the key instead of splicing it into the SQL lets it contain quotes.
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, value);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

std::optional<double> SaveFile::Value(const std::string& key) const {
    auto rows = Rows("SELECT key, value FROM settings WHERE key = ?1", key);
    if (rows.empty()) return std::nullopt;
    return rows[0].second;
}

// A float row under the same key gives nullopt here, while Value would return it.
std::optional<int> SaveFile::Int(const std::string& key) const {
    const auto v = OfKind(key, "int");
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<double> SaveFile::Float(const std::string& key) const { return OfKind(key, "float"); }

std::optional<double> SaveFile::OfKind(const std::string& key, const char* kind) const {
    auto rows = Rows("SELECT key, value FROM settings WHERE key = ?1 AND kind = ?2", key, kind);
    if (rows.empty()) return std::nullopt;
    return rows[0].second;
}

std::optional<std::array<double, 3>> SaveFile::Vector(const std::string& key) const {
    auto x = Float(key + "V3X"), y = Float(key + "V3Y"), z = Float(key + "V3Z");
    // A vector with even one part missing counts as absent; no part is filled in with 0.
    if (!x || !y || !z) return std::nullopt;
    return std::array<double, 3>{*x, *y, *z};
}

std::vector<std::pair<std::string, double>> SaveFile::EndingIn(const std::string& suffix) const {
    return Rows("SELECT key, value FROM settings WHERE key LIKE '%' || ?1 ORDER BY key", suffix);
}

// Two passes that do not overlap. An infinity is caught by the first. A blob becomes the text
// 'nan' there, which SQLite converts to 0.0, so it passes as finite and is listed only by the
// second. Infinities therefore come before NaNs in the result.
std::vector<std::string> SaveFile::NonFiniteFloats() const {
    std::vector<std::string> out;
    // A NaN is stored as a blob; every other float as a REAL (or an INTEGER
    // seeded by hand), of which the infinities are the non-finite ones.
    for (const auto& [key, value] : Rows("SELECT key, CASE WHEN typeof(value) IN ('real', 'integer') THEN value "
                                         "ELSE 'nan' END FROM settings WHERE kind = 'float' AND key LIKE '%' || ?1",
                                         ""))
        if (!std::isfinite(value) || value != value) out.push_back(key);
    for (const auto& [key, value] : Rows("SELECT key, 0 FROM settings WHERE kind = 'float' AND typeof(value) NOT IN "
                                         "('real', 'integer') AND key LIKE '%' || ?1",
                                         ""))
        out.push_back(key);
    return out;
}

std::vector<std::pair<std::string, double>> SaveFile::Rows(const char* sql, const std::string& first,
                                                           const char* second) const {
    std::vector<std::pair<std::string, double>> out;
    // Open would create a missing file, so without this check merely reading would leave an empty
    // database behind.
    if (!std::filesystem::exists(path_)) return out;  // never written: nothing stored
    sqlite3* db = Open(path_);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, first.c_str(), -1, SQLITE_TRANSIENT);
        // SQLite keeps this pointer without copying, which is fine as the statement is finalized
        // before the caller's string can go away.
        if (second) sqlite3_bind_text(s, 2, second, -1, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_double(s, 1));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

void SaveFile::Remove() const {
    // A log left over from an earlier file must go with it, or SQLite could try to apply it to a
    // new one. Removing a file that is not there is no error.
    for (const char* suffix : {"", "-wal", "-shm", ".bak"}) std::filesystem::remove(path_ + suffix);
}

}  // namespace testsupport

#pragma once
// The files around a settings store and the only ways they change: a bad
// file is renamed aside (never deleted, never reused), and new files (a fresh
// store, a restored backup, the backup itself) are built under a temporary
// name and renamed into place, so a crash at any moment leaves either the
// old file or the complete new one.
//
//   <path>                          the store
//   <path>-wal, <path>-shm          its write-ahead log and the log's index
//   <path>.bak                      a copy of the last good state
//   <path>.corrupt-YYYYMMDD-HHMMSS  a bad file moved aside (-2, -3, ... when
//                                   taken), its -wal beside it + "-wal"
//   <name>.partial                  a new file being written
//
// Each store carries a save id, a random nonzero number in the database
// header's user_version (SQLite keeps it on the first page), so that a -wal
// left by another save can be told from this save's own.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

struct sqlite3;

namespace eng {

class SettingsFiles {
public:
    // Fills a new, empty database; false with `error` set on failure.
    using Fill = std::function<bool(sqlite3* db, std::string& error)>;

    static bool Exists(const std::string& file);
    static void RemoveIfPresent(const std::string& file);
    // True when `file` exists and is not empty.
    static bool HasContent(const std::string& file);

    // Renames `file` and its -wal aside and drops the -shm, which only
    // indexes the wal. Returns the new name, or empty with `error` set when
    // the file itself could not be moved.
    static std::string MoveAside(const std::string& file, std::string& error);

    // Builds a database under a temporary name with `fill`, switches it to a
    // plain rollback journal and renames it to `target`. Unless `replace`, an
    // existing `target` is never overwritten.
    static bool WriteAtomically(const std::string& target, bool replace, const Fill& fill, std::string& error);

    // Copies every page of `source` into `dest` with SQLite's backup API.
    static bool CopyDatabase(sqlite3* source, sqlite3* dest, std::string& error);
    // Creates the `settings` table, with a new save id, in an empty database.
    static bool CreateTable(sqlite3* db, std::string& error);
    // Replaces `<path>.bak` with a copy of the open store `db`, which must
    // have passed the check. On failure `error` is set and nothing else
    // changes.
    static bool MakeBackup(sqlite3* db, const std::string& path, std::string& error);

    // A fresh random save id; never 0, which means "none".
    static std::int32_t NewSaveId();
};

}  // namespace eng

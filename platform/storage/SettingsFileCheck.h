#pragma once
// The check a settings store file must pass before anything is written to
// it: it opens as a database, passes `PRAGMA integrity_check`, holds the
// `settings` table the store writes (key the only primary key, kind, and an
// untyped value), may be written (its header does not say read-only), and,
// once its -wal is replayed, still carries the save id of the file itself: a
// -wal whose pages carry another id came from another save. A file without
// a save id (seeded with the sqlite3 shell) passes. Looking at a file never
// changes a byte of it, even when it turns out to be damaged.
//
// Main thread only.
#include <string>

struct sqlite3;

namespace eng {

struct SettingsFileCheck {
    enum class State {
        // An intact settings store; `db` is its open connection.
        Good,
        // The bytes are wrong: the file must be moved aside, never reused.
        // Every failure that is not one of Unusable's counts as this.
        Bad,
        // The file could not be looked at because of its surroundings: a
        // permission, a missing folder, another program's lock, or a machine
        // short of memory or disk or failing to read. That says nothing about
        // its bytes, so it must be left as it is.
        Unusable,
    };

    // How the file is opened for the check.
    enum class Access {
        // As the store uses it.
        ReadWrite,
        // Reading only (a backup, or a store that cannot be written now).
        // SQLite still needs the -shm of a store in WAL mode.
        ReadOnly,
        // Reading only, without locks, the -wal or the -shm: for a store
        // that cannot even make its -shm (a full disk), and only when it
        // has no -wal or hot journal to replay, which this would miss.
        Immutable,
    };

    State state = State::Unusable;
    // The SQLite result code behind an Unusable or Bad verdict (0 when the
    // verdict came from what the file holds).
    int code = 0;
    // Open when Good, owned by the caller; null otherwise.
    sqlite3* db = nullptr;
    // What was wrong, for the log; empty when Good.
    std::string reason;

    // Opens `file` as `access` says (a backup only ever for reading, so it
    // is never touched) and checks it, waiting at most `busyTimeoutMs` for
    // another program's lock. The connection does not checkpoint on close.
    static SettingsFileCheck Run(const std::string& file, Access access, int busyTimeoutMs);
};

}  // namespace eng

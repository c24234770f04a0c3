#pragma once
// The check a settings store file must pass before anything is written to
// it: it opens as a database, passes `PRAGMA integrity_check`, and holds the
// `settings` table the store writes (key the only primary key, kind, and an
// untyped value). Looking at a file never changes a byte of it, even when it
// turns out to be damaged.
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
        Bad,
        // The file could not be looked at (locked, I/O, permissions, memory);
        // that says nothing about its bytes, so it must be left as it is.
        Unusable,
    };

    State state = State::Unusable;
    // Open when Good, owned by the caller; null otherwise.
    sqlite3* db = nullptr;
    // What was wrong, for the log; empty when Good.
    std::string reason;

    // Opens `file` (read-only when asked, so a backup is never touched) and
    // checks it. The connection does not checkpoint on close.
    static SettingsFileCheck Run(const std::string& file, bool readOnly);
};

}  // namespace eng

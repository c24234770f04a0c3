#pragma once
// Opening a settings store file, which is where saved progress is at risk.
// It never writes over a file it has not proven good (SettingsFileCheck): a
// bad file is moved aside and the store comes back from `<path>.bak`, or
// starts empty when no good backup exists. Errors that come from the file's
// surroundings (permissions, a missing folder, locks, a full disk, memory,
// I/O) leave every file alone. Every store that opens good is backed up at
// once, so the backup only ever holds a state that passed the check.
//
// A file that is there at start but cannot be used as the store (a full
// disk, an I/O error) is read without writing, so the game plays from its
// values and saves once it can; one that cannot be read at all is never
// written by this session, which did not see what it holds.
//
// Main thread only.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/log/Log.h"
#include "platform/storage/SettingsOpenResult.h"

struct sqlite3;

namespace eng {

class SettingsRecovery {
public:
    enum class Attempt {
        // At start: may wait a while for another program's lock.
        Start,
        // At a commit of a store that could not be opened before: waits no
        // longer than a commit would, since it runs at the end of a frame.
        Retry,
    };

    // The store being opened.
    struct Target {
        // Called with the connection to a file that passed the check. Takes
        // the connection over and loads the values; on failure it has closed
        // the connection, holds none of the file's values and sets `error`.
        std::function<bool(sqlite3* db, std::string& error)> attach;
        // Called with a read-only connection to a good file that cannot be
        // written now: loads the values and closes the connection (also on
        // failure, which sets `error` and loads nothing).
        std::function<bool(sqlite3* db, std::string& error)> loadReadOnly;
        // Called after a successful attach, for the log: the keys loaded.
        std::function<size_t()> keyCount;
        // Called when the store turns out unusable after an attach: drops
        // the connection and the file's values.
        std::function<void()> detach;
    };

    struct Result {
        // The message is the one line for the log: what happened to the
        // save and, when something went wrong, why and where the bad file
        // was moved.
        SettingsOpenResult open;
        LogLevel level = LogLevel::Info;
    };

    // Opens `path` into `target`, repairing it as described above. Logs
    // nothing: the caller writes the result's line.
    static Result Open(const std::string& path, const Target& target, Attempt attempt);
};

}  // namespace eng

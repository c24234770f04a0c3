#pragma once
// Opening a settings store file, which is where saved progress is at risk.
// It never writes over a file it has not proven good (SettingsFileCheck): a
// bad file is moved aside and the store comes back from `<path>.bak`, or
// starts empty when no good backup exists. Errors that come from the file's
// surroundings (permissions, a missing folder, locks, a full disk, memory,
// I/O) leave every file alone. Every store that opens good is backed up at
// once, so the backup only ever holds a state that passed the check.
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

#pragma once
// Opening a settings store file, which is where saved progress is at risk.
// It never writes over a file it has not proven good (SettingsFileCheck): a
// bad file is moved aside and the store comes back from `<path>.bak`, or
// starts empty when no good backup exists. Errors that say nothing about the
// file itself (locked, I/O, out of memory) leave every file alone. Every
// store that opens good is backed up at once.
//
// Main thread only.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/storage/SettingsOpenResult.h"

struct sqlite3;

namespace eng {

class SettingsRecovery {
public:
    // The store being opened.
    struct Target {
        // Called with the connection to a file that passed the check. Takes
        // the connection over and loads the values; on failure it has closed
        // the connection, holds no values and sets `error`.
        std::function<bool(sqlite3* db, std::string& error)> attach;
        // Called after a successful attach, for the log: the keys loaded.
        std::function<size_t()> keyCount;
        // Called when the store turns out unusable: drops the connection and
        // the values.
        std::function<void()> detach;
    };

    // Opens `path` into `target`, repairing it as described above, and logs
    // the outcome. On Unavailable the result's message says why nothing will
    // be saved.
    static SettingsOpenResult Open(const std::string& path, const Target& target);
};

}  // namespace eng

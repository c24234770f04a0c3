#pragma once
// What opening a settings store file came to. Opening never fails outright:
// the store is always usable afterwards, but the outcome tells whether saved
// progress was found, brought back from the backup, or lost.
#include <string>

namespace eng {

struct SettingsOpenResult {
    enum class Outcome {
        // The file was a good store and its values are loaded.
        Opened,
        // There was no file and no backup: a new, empty store (a first start).
        Created,
        // The file was bad or missing; it was moved aside and the store was
        // restored from the backup of the last good state.
        Recovered,
        // The file was bad and there was no good backup: the store starts
        // empty. Saved progress is lost; the bad files are kept aside.
        StartedEmpty,
        // There was no file to read, and it could not be created (a
        // permission, a missing directory, a full disk, an I/O error).
        // Values live in memory; every commit tries to open the file again,
        // and once it opens, everything written in the meantime is saved.
        // (At a later open, the file being there but unusable also says
        // this; it is then left untouched.)
        Unavailable,
        // The file is a good store and its values are loaded, but it cannot
        // be written now (a full disk, an I/O error), so it was read without
        // writing a byte. Every commit tries to open it for writing; once
        // that works, everything written since start is saved.
        OpenedReadOnly,
        // The file is there but could not be read at all (another program's
        // lock, an I/O error, a full disk with a -wal to replay). It may hold
        // progress the session never saw, so the session runs on defaults
        // in memory and never writes over it; the next start reads it again.
        Unreadable,
    };

    Outcome outcome = Outcome::Created;
    // One line for the log or a dialog; names the file and, when something
    // went wrong, the reason and where the bad file was moved.
    std::string message;

    // True when writes reach the file from the start.
    bool Persistent() const {
        return outcome != Outcome::Unavailable && outcome != Outcome::OpenedReadOnly && outcome != Outcome::Unreadable;
    }
    // True when nothing was lost and nothing needed repair.
    bool Clean() const { return outcome == Outcome::Opened || outcome == Outcome::Created; }
};

const char* SettingsOpenOutcomeName(SettingsOpenResult::Outcome outcome);

}  // namespace eng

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
        // The file could not be used (a permission, a missing directory, a
        // lock, a full disk, an I/O error) but is not known to be damaged,
        // so it is left untouched. Values live in memory; every commit tries
        // to open the file again, and once it opens, everything written in
        // the meantime is saved.
        Unavailable,
    };

    Outcome outcome = Outcome::Created;
    // One line for the log or a dialog; names the file and, when something
    // went wrong, the reason and where the bad file was moved.
    std::string message;

    // True when writes reach the file from the start.
    bool Persistent() const { return outcome != Outcome::Unavailable; }
    // True when nothing was lost and nothing needed repair.
    bool Clean() const { return outcome == Outcome::Opened || outcome == Outcome::Created; }
};

const char* SettingsOpenOutcomeName(SettingsOpenResult::Outcome outcome);

}  // namespace eng

/*
 * Maps each open outcome to a short fixed phrase, a string literal the caller must not free.
 */
#include "platform/storage/SettingsOpenResult.h"

namespace eng {

const char* SettingsOpenOutcomeName(SettingsOpenResult::Outcome outcome) {
    switch (outcome) {
        case SettingsOpenResult::Outcome::Opened: return "opened";
        case SettingsOpenResult::Outcome::Created: return "created";
        case SettingsOpenResult::Outcome::Recovered: return "recovered from backup";
        case SettingsOpenResult::Outcome::StartedEmpty: return "started empty";
        case SettingsOpenResult::Outcome::Unavailable: return "unavailable";
        case SettingsOpenResult::Outcome::OpenedReadOnly: return "opened for reading only";
        case SettingsOpenResult::Outcome::Unreadable: return "unreadable, kept as it is";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new outcome is missed.
    return "?";
}

}  // namespace eng

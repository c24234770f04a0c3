/*
 * Publishes the catalogue, refreshes steering each frame, and fits the stored boat index to the
 * boat list.
 */
#include "core/Definations.h"

#include <string>

#include "core/SavedKeys.h"
#include "platform/log/Log.h"
#include "platform/storage/SettingsStore.h"

namespace game {

using namespace eng;

void Definations::OnCreate() { Instance = this; }

void Definations::OnFrame() {
    if (Joystick* stick = joystick.get()) joystickDirection = stick->Direction();
}

int Definations::ActiveShipIndex() const {
    const int stored = SettingsStore::GetInt(SavedKeys::ActiveShip, 0);
    const int count = static_cast<int>(ships.size());
    // With 3 boats, 0 to 2 pass; a stored 3 or -1 both give 2.
    if (stored >= 0 && stored < count) return stored;
    Log::Warning("Saved boat " + std::to_string(stored) + " is not in the catalogue of " + std::to_string(count) +
                 " boats; using the last one");
    // The stored value stays uncorrected, so each call warns again while it is out of range.
    return count - 1;
}

}  // namespace game

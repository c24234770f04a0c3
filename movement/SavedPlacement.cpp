/*
 * Carries a body's position and Euler rotation between its transform and the settings store,
 * filtering them in both directions. On restore the two parts are judged separately, so a bad
 * position does not cost a good rotation. On save the position alone decides, and either both
 * vectors are written or neither is. Saving also remembers between calls which keys were refused,
 * in one list shared by its callers, so that a run of bad places logs a single warning.
 */
#include "movement/SavedPlacement.h"

#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/storage/SettingsStore.h"

namespace game {

using namespace eng;

namespace {

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A box around the origin, not a sphere: each axis is compared on its own. Exactly 100000 still
// passes, while 100001 on a single axis fails.
bool InReach(Vec3 v) {
    return std::fabs(v.x) <= kMaxPlaceDistance && std::fabs(v.y) <= kMaxPlaceDistance &&
           std::fabs(v.z) <= kMaxPlaceDistance;
}

std::string Shown(float f) { return std::isnan(f) ? "nan" : std::isinf(f) ? (f > 0 ? "inf" : "-inf") : std::to_string(f); }

// The saved vector, or nothing (with the warning) when a part is not finite.
bool Usable(const Transform& transform, std::string_view key, Vec3 v, const char* what) {
    if (IsFinite(v)) return true;
    Log::Warning("saved \"" + std::string(key) + "\" is not a finite " + what + " (" + Shown(v.x) + ", " +
                 Shown(v.y) + ", " + Shown(v.z) + "): \"" + transform.gameObject().name +
                 "\" keeps its place in the scene");
    return false;
}

}  // namespace

void RestoreSavedPlacement(Transform& transform, std::string_view positionKey, std::string_view rotationKey) {
    const Vec3 position = SettingsStore::GetVector3(positionKey);
    const Vec3 rotation = SettingsStore::GetVector3(rotationKey);
    if (Usable(transform, positionKey, position, "position")) {
        // Range is tested only after the finite check, so a NaN gets one warning, not two.
        if (InReach(position))
            transform.SetPosition(position);
        else
            Log::Warning("saved \"" + std::string(positionKey) + "\" (" + Shown(position.x) + ", " + Shown(position.y) +
                         ", " + Shown(position.z) + ") lies farther out than " + Shown(kMaxPlaceDistance) +
                         " on an axis: \"" + transform.gameObject().name + "\" keeps its place in the scene");
    }
    if (Usable(transform, rotationKey, rotation, "rotation")) transform.SetRotation(Quat::Euler(rotation));
}

void SavePlacement(const Transform& transform, std::string_view positionKey, std::string_view rotationKey) {
    // The keys whose last place was refused, so that a body stuck out there
    // is told about once, not every second.
    static std::string refused;
    const Vec3 position = transform.position();
    if (!IsFinite(position) || !InReach(position)) {
        if (refused.find(std::string(positionKey) + ";") == std::string::npos) {
            refused += std::string(positionKey) + ";";
            Log::Warning("\"" + transform.gameObject().name + "\" is at (" + Shown(position.x) + ", " +
                         Shown(position.y) + ", " + Shown(position.z) + "), which is not saved: \"" +
                         std::string(positionKey) + "\" keeps the last good place");
        }
        // Leaving before either write keeps the stored rotation paired with the last good
        // position.
        return;
    }
    // A good place ends the run: the key is forgotten, so the next bad place warns again. The
    // extra 1 takes out the ";" as well.
    if (const size_t at = refused.find(std::string(positionKey) + ";"); at != std::string::npos)
        refused.erase(at, positionKey.size() + 1);
    SettingsStore::SetVector3(positionKey, position);
    SettingsStore::SetVector3(rotationKey, transform.eulerAngles());
}

}  // namespace game

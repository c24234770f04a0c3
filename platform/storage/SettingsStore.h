#pragma once
// The persistent key-value store as the game sees it: static calls on the
// current SettingsDatabase, plus the game's bool and vector helpers.
//
// The engine opens the save file at start-up (Open), commits at the end of
// every frame that wrote (Commit) and closes at quit (Close). Until a file is
// opened, and after Close, the current store is an empty in-memory one, so
// calls are always safe; tests use UseInMemory() for a clean slate.
//
// Main thread only.
#include <string>
#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/storage/SettingsCommitStatus.h"
#include "platform/storage/SettingsDatabase.h"
#include "platform/storage/SettingsOpenResult.h"

namespace eng {

class SettingsStore {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    [[nodiscard]] static SettingsCommitStatus Commit();
    static bool HasPendingWrites();

    // Three floats under key + "V3X", key + "V3Y", key + "V3Z".
    static void SetVector3(std::string_view key, Vec3 value);
    // Reads the three floats, each 0 when missing.
    static Vec3 GetVector3(std::string_view key);
    // The int 1 or 0.
    static void SetBool(std::string_view key, bool value);
    // True exactly when the key holds the int 1 (2, a float or nothing is false).
    static bool Getbool(std::string_view key);

    // Closes the current store (committing it) and opens `path` as current.
    static SettingsOpenResult Open(const std::string& path);
    // Commits and closes the current store; an empty in-memory store follows.
    static SettingsCommitStatus Close();
    // Closes the current store (committing it) and starts a fresh in-memory one.
    static void UseInMemory();
    // The current store; never null.
    static SettingsDatabase& Current();
};

}  // namespace eng

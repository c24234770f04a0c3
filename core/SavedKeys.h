#pragma once
// The saved format: every key the game writes to the settings store, in one
// place. The exact characters are the format (saves in players' hands hold
// them), so a key is never respelt here, misspellings included, and no game
// file spells a key itself.
//
// Encodings (SettingsStore): int; bool as the int 1 or 0, true only when 1;
// vector as three floats under key + "V3X", "V3Y", "V3Z". A missing key reads
// as 0. Composite keys are a prefix from data and a fixed suffix with no
// separator.
#include <string>
#include <string_view>

namespace game::SavedKeys {

// int, a PlayerModes value. The auto-save writes it every repeat once the
// game controller is inited; the game controller reads it at start-up.
inline constexpr std::string_view PlayerMode = "PlayerMode";

// int, the coin balance. GameController.AddCoins / RemoveCoins write it at
// every change (read-modify-write); the controller reads it at start-up and
// after every change.
inline constexpr std::string_view TotalCoins = "TotalCoins";

// int, index of the owned boat in the catalogue. The boat purchase adds one
// when a boat is bought; Definations reads it (ActiveShipIndex).
inline constexpr std::string_view ActiveShip = "ActiveShip";

// bool. The boat sets it at start-up when it was false, together with its
// first place; while it is set the boat restores ShipPos / ShipRot.
inline constexpr std::string_view ShipHasValues = "ShipHasValues";
// vectors: the boat's world position and Euler angles in degrees. The
// auto-save writes them every repeat once the boat is inited.
inline constexpr std::string_view ShipPos = "ShipPos";
inline constexpr std::string_view ShipRot = "ShipRot";

// The character's flag and place, as the boat's (the "Chracter" spelling is
// the saved one). Saved also while the character is hidden in boat mode.
inline constexpr std::string_view CharacterHasValues = "CharacterHasValues";
inline constexpr std::string_view ChracterPos = "ChracterPos";
inline constexpr std::string_view ChracterRot = "ChracterRot";

// bool: an interstitial was asked for since the last mode change. The game
// controller writes false at every mode initialisation; a shop writes true
// after asking for an interstitial and reads it after a sale.
inline constexpr std::string_view AdDisplayed = "AdDisplayed";

// int, written 0 by the ads manager when an interstitial finishes or is
// skipped; nothing reads it.
inline constexpr std::string_view interstitialCount = "interstitialCount";

// int, purchased level of one upgrade: an AllSpecs field name + "Spec". The
// upgrade row adds one per purchase; the game controller reads all five at
// every figure computation.
inline constexpr std::string_view SpecSuffix = "Spec";
inline std::string Spec(std::string_view specName) { return std::string(specName).append(SpecSuffix); }

// int, carried fish of one type: fish name + "InventoryItem". The inventory
// adds caught fish and writes 0 when they are sold.
inline constexpr std::string_view InventoryItemSuffix = "InventoryItem";
inline std::string InventoryItem(std::string_view fishName) {
    return std::string(fishName).append(InventoryItemSuffix);
}

// bool, the fish type is unlocked: fish name + "FishSatate". A shop writes
// true when it starts trading; fish states read it while the type is locked.
inline constexpr std::string_view FishSatateSuffix = "FishSatate";
inline std::string FishSatate(std::string_view fishName) { return std::string(fishName).append(FishSatateSuffix); }

// bool, tutorial step done: "TutorialStep" + the step index in decimal. The
// tutorial writes true when a step completes and reads the steps from 0 up
// to the first one not done; the last step's key ends the tutorial.
inline constexpr std::string_view TutorialStepPrefix = "TutorialStep";
inline std::string TutorialStep(int index) { return std::string(TutorialStepPrefix).append(std::to_string(index)); }

// bool, an island or gate is unlocked: its block id + "Unlocked". Written
// when the island unlocks or the gate is paid; read by both at start-up.
inline constexpr std::string_view UnlockedSuffix = "Unlocked";
inline std::string Unlocked(std::string_view blockID) { return std::string(blockID).append(UnlockedSuffix); }

// int, coins still to pay on an island or gate: block id +
// "IslandPriceLeft" (gates too). Written at every payment step; missing, or
// -1, means payment never started and the full price applies.
inline constexpr std::string_view IslandPriceLeftSuffix = "IslandPriceLeft";
inline std::string IslandPriceLeft(std::string_view blockID) {
    return std::string(blockID).append(IslandPriceLeftSuffix);
}

}  // namespace game::SavedKeys

// The player's settings: a group of its own beside the progress above. None
// of these equals a key above or ends in one of its suffixes (nor a vector's
// "V3X" / "V3Y" / "V3Z") or starts with one of its prefixes, so no fish,
// figure or block name in a scene can make a progress key that reads or
// overwrites a setting (test_core checks this against this file). Each is a
// bool, true when the player switched the thing off, so a missing key (a
// save from before the settings, a fresh save) reads as on.
namespace game::SavedKeys::Settings {

// Background music and every other entry of the music table.
inline constexpr std::string_view MusicOff = "SettingsMusicOff";
// Sound effects: every entry of the sound table.
inline constexpr std::string_view SoundsOff = "SettingsSoundsOff";
// Haptic ticks.
inline constexpr std::string_view HapticsOff = "SettingsHapticsOff";

}  // namespace game::SavedKeys::Settings

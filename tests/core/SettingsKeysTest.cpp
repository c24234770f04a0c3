// The settings' keys against the saved format as core/SavedKeys.h declares
// it: read from the header itself, so a progress key or suffix added there
// later is checked too. A setting must be none of the progress keys and must
// not be something a progress pattern can spell with a designer's name (a
// fish called "SettingsMusicOff" minus a suffix, say).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/SavedKeys.h"
#include "platform/content/ContentDir.h"

namespace {

struct Declared {
    std::set<std::string> keys, suffixes, prefixes;  // the game's progress
    std::map<std::string, std::string> settings;      // constant name -> key
};

Declared ReadSavedKeys() {
    std::ifstream in(std::string(FISHING_CONTENT_DIR) + "/../core/SavedKeys.h");
    std::stringstream text;
    text << in.rdbuf();
    Declared d;
    const std::regex section(R"(namespace (game::SavedKeys(?:::Settings)?) \{)");
    const std::regex constant(R"re(inline constexpr std::string_view (\w+) = "([^"]*)";)re");
    std::string where;
    std::string line;
    while (std::getline(text, line)) {
        std::smatch m;
        if (std::regex_search(line, m, section)) where = m[1];
        if (!std::regex_search(line, m, constant)) continue;
        const std::string name = m[1], value = m[2];
        if (where == "game::SavedKeys::Settings") {
            d.settings[name] = value;
        } else if (name.ends_with("Suffix")) {
            d.suffixes.insert(value);
        } else if (name.ends_with("Prefix")) {
            d.prefixes.insert(value);
        } else {
            d.keys.insert(value);
        }
    }
    // Vectors are stored under key + these.
    for (const char* axis : {"V3X", "V3Y", "V3Z"}) d.suffixes.insert(axis);
    return d;
}

TEST(SettingsKeys, AreNoneOfTheSavedFormatsKeysNorSpelledByItsPatterns) {
    const Declared d = ReadSavedKeys();
    // The reading found the format (not an empty or moved file).
    for (const char* key : {"PlayerMode", "TotalCoins", "ActiveShip", "ShipPos", "ChracterRot", "interstitialCount"})
        EXPECT_TRUE(d.keys.count(key)) << key;
    for (const char* suffix : {"Spec", "InventoryItem", "FishSatate", "Unlocked", "IslandPriceLeft"})
        EXPECT_TRUE(d.suffixes.count(suffix)) << suffix;
    EXPECT_TRUE(d.prefixes.count("TutorialStep"));
    // ...and the settings the game uses are the ones declared.
    namespace S = game::SavedKeys::Settings;
    const std::map<std::string, std::string> used = {
        {"MusicOff", std::string(S::MusicOff)},
        {"SoundsOff", std::string(S::SoundsOff)},
        {"HapticsOff", std::string(S::HapticsOff)}};
    EXPECT_EQ(d.settings, used);

    std::set<std::string> seen;
    for (const auto& [name, key] : d.settings) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(key.empty());
        EXPECT_TRUE(seen.insert(key).second) << "two settings share a key";
        EXPECT_FALSE(d.keys.count(key));
        for (const std::string& suffix : d.suffixes) EXPECT_FALSE(key.ends_with(suffix)) << "ends in " << suffix;
        for (const std::string& prefix : d.prefixes) EXPECT_FALSE(key.starts_with(prefix)) << "starts with " << prefix;
        // A progress key made from a fixed key (a vector's axes) starts with it.
        for (const std::string& fixed : d.keys) EXPECT_FALSE(key.starts_with(fixed)) << "starts with " << fixed;
    }
}

}  // namespace

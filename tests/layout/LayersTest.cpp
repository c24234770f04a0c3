// The code is built in floors: a folder includes only folders on floors
// below its own, so any piece can be read, tested and ported with what it
// stands on, and a new include that reaches up shows here before it tangles
// anything. Folders on one floor do not include each other.
//
// The engine (platform/), bottom first: the base types, then the object
// model in four floors (Object and Callback; the designer fields; the World
// with its scene graph, systems, routines and time; the scene files and
// loading), the systems on it, and the application shell on top.
//
// The game's folders stand on the whole engine. A few includes go against
// their order today; each is listed below with its reason, and the list has
// to stay exact: an entry that no longer matches an include fails too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(FISHING_TEST_DATA) / ".." / "..";

using Floors = std::vector<std::vector<std::string>>;

// "" is the files at platform/ itself (the engine's type list).
const Floors kEngineFloors = {
    {"math", "log", "content", "port"},
    {"random", "threads"},
    {"storage", "gpu", "audio", "services"},
    {"object"},
    {"serialize"},
    {"runtime"},
    {"scene"},
    {"input", "camera", "tween", "animation", "pool", "navigation"},
    {"render"},
    {"physics", "ui"},
    {"", "host"},
};

const Floors kGameFloors = {
    {"core"},
    {"school", "presentation", "shell"},
    {"movement"},
    {"fishing"},
    {"economy"},
    {"autoplay"},
    {"game"},
};

struct Allowed {
    const char* file;
    const char* target;
    const char* reason;
};

// Includes of the game that go against its floors, with why each is there.
const Allowed kGameAllowed[] = {
    {"core/GameController.cpp", "movement/CharacterController.h",
     "switching bodies: the game controller enables one of the character and the boat and puts the other away"},
    {"core/GameController.cpp", "movement/ShipController.h",
     "switching bodies: the game controller enables one of the character and the boat and puts the other away"},
    {"core/GameController.cpp", "movement/DockController.h",
     "going ashore puts the character at the active dock's landing point"},
    {"core/GameController.cpp", "fishing/FishingRange2.h",
     "a range upgrade rescales the boat's fishing range through the game controller"},
    {"core/GameController.cpp", "economy/UpgradeItemController.h",
     "the game controller makes the upgrade rows from the catalogue at start and gives each its figure"},
    {"core/AutoSaveSystem.cpp", "movement/CharacterController.h",
     "the auto-save writes where the character stands"},
    {"core/AutoSaveSystem.cpp", "movement/ShipController.h", "the auto-save writes where the boat lies"},
    {"core/AutoSaveSystem.cpp", "movement/SavedPlacement.h",
     "the auto-save writes the bodies' places through the same checks the bodies restore them with"},
    {"core/UIController.cpp", "presentation/UITween2.h",
     "the message panels are UITween2 components, and the field declaration names their type"},
    {"movement/DockController.cpp", "economy/IslandController.h",
     "a dock on an island still locked takes no boat, and opens when the island is unlocked"},
};

struct Include {
    std::string file;  // relative to the root
    int line;
    std::string target;  // relative to the root
};

// Every quoted include of our own files under `top` (platform, or one of the
// game's folders), with the target resolved against the root.
std::vector<Include> IncludesUnder(const std::string& top) {
    std::vector<Include> out;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    if (!fs::is_directory(kRoot / top)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc")) continue;
        const std::string file = fs::relative(entry.path(), kRoot).generic_string();
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (!std::regex_search(text, m, include)) continue;
            std::string target = m[1].str();
            // A bare name is a file beside the includer.
            if (target.find('/') == std::string::npos)
                target = (fs::path(file).parent_path() / target).generic_string();
            out.push_back({file, n, target});
        }
    }
    return out;
}

// "platform/runtime/Component.h" -> "runtime"; platform/ itself -> "";
// anything else -> nothing.
std::optional<std::string> EngineFolderOf(const std::string& path) {
    const std::string prefix = "platform/";
    if (path.rfind(prefix, 0) != 0) return std::nullopt;
    auto slash = path.find('/', prefix.size());
    return slash == std::string::npos ? std::string{} : path.substr(prefix.size(), slash - prefix.size());
}

std::string TopFolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

std::map<std::string, int> FloorIndex(const Floors& floors) {
    std::map<std::string, int> index;
    for (int i = 0; i < static_cast<int>(floors.size()); ++i)
        for (const std::string& f : floors[i]) index[f] = i;
    return index;
}

std::string Shown(const std::string& folder) { return folder.empty() ? "platform/" : folder + "/"; }

}  // namespace

TEST(Layers, EngineFoldersIncludeOnlyFoldersBelowThem) {
    const auto floor = FloorIndex(kEngineFloors);
    // Every folder of the engine stands on a floor, and every floor's folder exists.
    for (const auto& entry : fs::directory_iterator(kRoot / "platform")) {
        if (entry.is_directory()) {
            EXPECT_TRUE(floor.count(entry.path().filename().string()))
                << "platform/" << entry.path().filename().string() << " is on no floor of this test";
        }
    }
    for (const auto& [folder, _] : floor)
        EXPECT_TRUE(fs::is_directory(kRoot / "platform" / folder)) << "no folder platform/" << folder;

    const std::vector<Include> includes = IncludesUnder("platform");
    ASSERT_FALSE(includes.empty()) << "no includes found under " << kRoot;
    for (const Include& inc : includes) {
        const std::string from = *EngineFolderOf(inc.file);
        const std::optional<std::string> to = EngineFolderOf(inc.target);
        if (!to || from == *to || !floor.count(from) || !floor.count(*to)) continue;
        EXPECT_LT(floor.at(*to), floor.at(from))
            << inc.file << ":" << inc.line << " includes " << inc.target << ": " << Shown(*to) << " is "
            << (floor.at(*to) == floor.at(from) ? "on the same floor as " : "above ") << Shown(from);
    }
}

TEST(Layers, NothingInTheEngineIncludesTheShellOrTheGame) {
    for (const Include& inc : IncludesUnder("platform")) {
        // A path whose first folder is one of the repository's own is ours:
        // it has to be the engine's.
        auto first = fs::path(inc.target).begin()->string();
        bool ours = inc.target.find('/') != std::string::npos && fs::is_directory(kRoot / first);
        if (ours) {
            EXPECT_EQ(first, "platform") << inc.file << ":" << inc.line << " includes " << inc.target
                                         << " from outside the engine";
        }
        if (*EngineFolderOf(inc.file) != "host") {
            EXPECT_NE(EngineFolderOf(inc.target).value_or(""), "host")
                << inc.file << ":" << inc.line << " includes the shell's " << inc.target;
        }
    }
}

TEST(Layers, GameFoldersIncludeOnlyFoldersBelowThemOrAsListed) {
    const auto floor = FloorIndex(kGameFloors);
    std::set<std::pair<std::string, std::string>> allowed, used;
    for (const Allowed& a : kGameAllowed) {
        EXPECT_TRUE(allowed.emplace(a.file, a.target).second) << a.file << " -> " << a.target << " is listed twice";
        EXPECT_FALSE(std::string(a.reason).empty());
    }

    size_t seen = 0;
    for (const auto& [folder, _] : floor) {
        ASSERT_TRUE(fs::is_directory(kRoot / folder)) << "no folder " << folder << "/";
        for (const Include& inc : IncludesUnder(folder)) {
            ++seen;
            const std::string to = TopFolderOf(inc.target);
            if (to == folder || to == "platform" || !fs::is_directory(kRoot / to)) continue;
            ASSERT_TRUE(floor.count(to)) << inc.file << ":" << inc.line << " includes " << inc.target
                                         << ", from a folder on no floor of this test";
            if (floor.at(to) < floor.at(folder)) continue;
            if (allowed.count({inc.file, inc.target})) {
                used.emplace(inc.file, inc.target);
                continue;
            }
            ADD_FAILURE() << inc.file << ":" << inc.line << " includes " << inc.target << ": " << to << "/ is "
                          << (floor.at(to) == floor.at(folder) ? "on the same floor as " : "above ") << folder
                          << "/ (include what it stands on, declare a type a header only names, or list the "
                             "include here with its reason)";
        }
    }
    ASSERT_GT(seen, 0u) << "no includes found under " << kRoot;
    for (const Allowed& a : kGameAllowed)
        EXPECT_TRUE(used.count({a.file, a.target}))
            << a.file << " -> " << a.target << " is listed as going against the floors, but it no longer does";
}

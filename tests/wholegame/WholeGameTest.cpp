// The whole game, played from a fresh save by the autopilot (`fishing
// --autoplay`), headless and undrawn, with a fixed frame delta: it must come
// to the end (nothing left to buy) within a bounded game time and leave every
// key of the saved format with its final value. And where it cannot go on,
// it must say so, naming the place, instead of running on.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "SaveFile.h"
#include "platform/content/ContentDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ProcessRun;
using testsupport::SaveFile;

// Game time, from the main scene coming up, within which the game is done
// (the autopilot's run takes about 800 s; see the README's pace table).
constexpr double kWholeGameBound = 1500;
// The run is cut off well after that: 2000 s of frames, start scene included.
constexpr int kFrameCap = 100000;

json MainScene(const fs::path& content) {
    std::ifstream in(content / "scenes" / "Main.json");
    return json::parse(in);
}

const json* Fields(const json& object, const std::string& type) {
    static const json kNone = json::object();
    if (!object.contains("components")) return nullptr;
    for (const json& c : object["components"])
        if (c.value("type", "") == type) return c.contains("fields") ? &c["fields"] : &kNone;
    return nullptr;
}

// What the scene asks of a finished game: its fish types, islands (by their
// UniqueId), gates (by blockID), boats and tutorial steps.
struct Content {
    std::vector<std::string> fish, islands, gates, upgrades;
    int ships = 0, steps = 0;
};

Content ReadContent(const json& scene) {
    Content c;
    for (const json& o : scene["objects"]) {
        if (const json* f = Fields(o, "Definations")) {
            for (const json& fish : f->value("fishes", json::array())) c.fish.push_back(fish.value("name", ""));
            c.ships = static_cast<int>(f->value("ships", json::array()).size());
            const json upgrades = f->value("upgrades", json::object());
            for (const auto& [name, data] : upgrades.items())
                if (data.value("active", true)) c.upgrades.push_back(name);
        }
        if (const json* f = Fields(o, "TutorialController")) c.steps = static_cast<int>(f->value("steps", json::array()).size());
        if (Fields(o, "IslandController"))
            if (const json* id = Fields(o, "UniqueId")) c.islands.push_back(id->value("uniqueId", ""));
        if (const json* f = Fields(o, "IslandOpener")) c.gates.push_back(f->value("blockID", ""));
    }
    return c;
}

ProcessRun Autoplay(const std::string& store, const std::string& more = "") {
    return testsupport::RunFishing("--no-draw --dt 0.02 --seed 1 --autoplay --frames " + std::to_string(kFrameCap) +
                                   " --store " + store + " " + more);
}

// The game time in a line "autopilot: <word> at <seconds> s".
double TimeIn(const std::string& output, const std::string& word) {
    std::smatch m;
    if (!std::regex_search(output, m, std::regex("autopilot: " + word + " at ([0-9.]+) s"))) return -1;
    return std::stod(m[1].str());
}

std::string Tail(const std::string& s) { return s.size() > 4000 ? s.substr(s.size() - 4000) : s; }

TEST(WholeGameTest, TheAutopilotFinishesTheGameFromAFreshSaveWithEveryKeyFinal) {
    const Content content = ReadContent(MainScene(FISHING_CONTENT_DIR));
    ASSERT_FALSE(content.fish.empty());
    ASSERT_FALSE(content.islands.empty()) << "the main scene has lost its islands";
    ASSERT_FALSE(content.upgrades.empty()) << "the main scene has lost its upgrades";
    SaveFile save("whole-game");
    ProcessRun r = Autoplay(save.path());
    ASSERT_EQ(r.code, 0) << Tail(r.output);
    const double finished = TimeIn(r.output, "finished");
    ASSERT_GT(finished, 0) << Tail(r.output);
    EXPECT_LT(finished, kWholeGameBound) << Tail(r.output);

    auto is = [&](const std::string& key, int value) { EXPECT_EQ(save.Int(key), value) << key; };
    for (const std::string& fish : content.fish) {
        is(fish + "FishSatate", 1);
        EXPECT_TRUE(save.Int(fish + "InventoryItem").has_value()) << fish << " never caught";
    }
    for (const std::string& id : content.islands) {
        is(id + "Unlocked", 1);
        is(id + "IslandPriceLeft", 0);
    }
    for (const std::string& id : content.gates) {
        is(id + "Unlocked", 1);
        is(id + "IslandPriceLeft", 0);
    }
    for (int i = 0; i < content.steps; ++i) is("TutorialStep" + std::to_string(i), 1);
    is("ActiveShip", content.ships - 1);
    // The autopilot buys every row up to level 3 before it is done, and no
    // further (the game itself sets no top level).
    for (const std::string& u : content.upgrades) EXPECT_EQ(save.Int(u + "Spec"), 3) << u;
    is("ShipHasValues", 1);
    is("CharacterHasValues", 1);
    EXPECT_TRUE(save.Int("PlayerMode") == 0 || save.Int("PlayerMode") == 1);
    EXPECT_GE(save.Int("TotalCoins").value_or(-1), 0);
    EXPECT_TRUE(save.Int("AdDisplayed").has_value());
    EXPECT_TRUE(save.Int("interstitialCount").has_value()) << "no interstitial after the tutorial";
    for (const char* v : {"ShipPos", "ShipRot", "ChracterPos", "ChracterRot"})
        EXPECT_TRUE(save.Vector(v).has_value()) << v;
    EXPECT_EQ(save.NonFiniteFloats(), std::vector<std::string>{});
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Two games in one process, each cut short after 40 s of play (the tutorial
// and the gate): the runner sets the first game's save aside whole and
// starts the second as on a fresh install, so it plays the tutorial again
// from its first step, and the save and event file it leaves hold that game
// alone (one session, the social service started again).
TEST(WholeGameTest, AutoplayCyclesStartEachGameOverOnAFreshSaveInTheSameProcess) {
    const Content content = ReadContent(MainScene(FISHING_CONTENT_DIR));
    ASSERT_FALSE(content.gates.empty()) << "the main scene has lost its gate";
    SaveFile save("whole-game-cycles");
    SaveFile first = SaveFile::At(save.path() + ".cycle-1");
    const std::string events = save.path() + ".events", firstEvents = first.path() + ".events";
    for (const std::string& f : {events, firstEvents}) fs::remove(f);
    ProcessRun r = testsupport::RunFishing("--no-draw --dt 0.02 --seed 1 --autoplay-cycles 2 --autoplay-seconds 40 "
                                           "--frames 20000 --store " + save.path());
    ASSERT_EQ(r.code, 0) << Tail(r.output);
    EXPECT_EQ(Occurrences(r.output, "tutorial step 0 done"), 2u) << Tail(r.output);
    EXPECT_EQ(Occurrences(r.output, "' created"), 2u) << "each game opens a store of its own: " << Tail(r.output);
    for (const char* line : {"autoplay: cycle 1 of 2 ended at 40.0 s of play", "autoplay: cycle 2 of 2 ended at 40.0 s of play"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << Tail(r.output);

    for (const SaveFile* game : {&first, &save}) {
        EXPECT_EQ(game->Int("TutorialStep0"), 1) << game->path();
        EXPECT_EQ(game->Int(content.gates[0] + "Unlocked"), 1) << game->path();
        EXPECT_GE(game->Int("TotalCoins").value_or(-1), 0) << game->path();
    }
    std::ifstream in(events);
    const std::string records((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Occurrences(records, "\"session_start\""), 1u) << records;
    EXPECT_EQ(Occurrences(records, "\"session\":1"), 2u) << records;  // its start and its end
    EXPECT_EQ(Occurrences(records, "\"service\":\"social\""), 1u) << records;
    EXPECT_TRUE(fs::exists(firstEvents));
    for (const std::string& f : {events, firstEvents}) fs::remove(f);
}

// A content folder of the test's own: the game's, with the main scene as
// `edit` leaves it.
class EditedContent {
public:
    template <class Edit>
    EditedContent(const std::string& name, Edit edit)
        : dir_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        const fs::path source = FISHING_CONTENT_DIR;
        for (const auto& entry : fs::directory_iterator(source))
            if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(source / "scenes"))
            if (entry.path().filename() != "Main.json") fs::copy_file(entry.path(), dir_ / "scenes" / entry.path().filename());
        json scene = MainScene(source);
        edit(scene);
        std::ofstream(dir_ / "scenes" / "Main.json") << scene.dump();
    }
    ~EditedContent() { fs::remove_all(dir_); }
    std::string path() const { return dir_.string(); }

private:
    fs::path dir_;
};

// The first island's pad lifted far out of reach: the autopilot saves up for
// it, cannot get there, and after its stretch without progress ends the run
// as a failure that names the island, where it stood and that no route
// leads there.
TEST(WholeGameTest, AnUnreachablePadIsReportedAsAStallNamingTheIsland) {
    std::string island;
    EditedContent content("autopilot-unreachable", [&](json& scene) {
        std::string trigger;
        for (json& o : scene["objects"])
            if (const json* f = Fields(o, "IslandController"); f && !f->contains("previousIsland")) {
                island = o.value("name", "");
                trigger = f->value("trigger", "");
                break;
            }
        for (json& o : scene["objects"])
            if (o.value("id", "") == trigger) o["position"] = json::array({0, 60, 0});
    });
    ASSERT_FALSE(island.empty()) << "the main scene has lost its islands";
    SaveFile save("whole-game-stall");
    ProcessRun r = Autoplay(save.path(), "--content " + content.path());
    EXPECT_EQ(r.code, 3) << Tail(r.output);
    const double stalled = TimeIn(r.output, "stalled");
    ASSERT_GT(stalled, 0) << Tail(r.output);
    // The gate, the tutorial and a few upgrades first, then 600 s of nothing.
    EXPECT_LT(stalled, 1200) << Tail(r.output);
    EXPECT_NE(r.output.find("on the pad of " + island), std::string::npos) << Tail(r.output);
    EXPECT_NE(r.output.find("on foot at ("), std::string::npos) << Tail(r.output);
    EXPECT_NE(r.output.find("no route there"), std::string::npos) << Tail(r.output);
    // Nothing was paid into it, and nothing the run did reads as unlocked.
    EXPECT_EQ(r.output.find("island unlocked: " + island), std::string::npos);
}

// PLAY into a main scene that does not load: the start screen says why,
// and the autopilot, which would only press PLAY again, ends the run with
// the status of a scene that cannot be loaded and the place that is wrong.
TEST(WholeGameTest, AMainThatDoesNotLoadEndsTheAutoplayedRunNamingTheFileAndField) {
    EditedContent content("autopilot-broken-main", [](json& scene) {
        for (json& o : scene["objects"])
            if (o.contains("components"))
                for (json& c : o["components"])
                    if (c.value("type", "") == "IslandOpener") c["fields"]["price"] = -40;
    });
    SaveFile save("whole-game-broken-main");
    ProcessRun r = Autoplay(save.path(), "--content " + content.path());
    EXPECT_EQ(r.code, 1) << Tail(r.output);
    EXPECT_NE(r.output.find("autopilot: the game could not be loaded, the run ends: "), std::string::npos)
        << Tail(r.output);
    EXPECT_NE(r.output.find(content.path() + "/scenes/Main.json: object '"), std::string::npos) << Tail(r.output);
    EXPECT_NE(r.output.find("component 'IslandOpener', field 'price': value -40 is outside"), std::string::npos)
        << Tail(r.output);
    EXPECT_EQ(r.output.find("stalled"), std::string::npos) << Tail(r.output);
}

// Pictures of an autoplayed game go into the folder named, made for them:
// the start a second into play, and the last frame; a moment the game has
// not reached (two seconds of play hold no sale) has no picture.
TEST(WholeGameTest, AutoplayPicturesAreWrittenIntoTheFolderAsTheMomentsCome) {
    const fs::path dir = fs::temp_directory_path() / ("autoplay-pictures-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    SaveFile save("whole-game-pictures");
    ProcessRun r = testsupport::RunFishing("--headless --dt 0.02 --seed 1 --autoplay-seconds 2 --store " + save.path() +
                                           " --autoplay-pictures " + (dir / "run").string());
    if (r.output.find("nothing is drawn") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
    EXPECT_EQ(r.code, 0) << Tail(r.output);
    EXPECT_NE(r.output.find("autopilot: picture " + (dir / "run" / "1-start.png").string()), std::string::npos)
        << Tail(r.output);
    for (const char* file : {"1-start.png", "4-end.png"}) {
        std::ifstream in(dir / "run" / file, std::ios::binary);
        char head[8] = {};
        in.read(head, sizeof head);
        EXPECT_EQ(std::string(head + 1, 3), "PNG") << file;
    }
    EXPECT_FALSE(fs::exists(dir / "run" / "2-first-sale.png"));
    fs::remove_all(dir);
}

}  // namespace

/*
 * Runs scene text through the loader, the saver and the scene manager and checks the live objects,
 * messages and frames that come out. Two components defined here supply fields of many kinds, some
 * marked as required or limited to a range, and the first fixture registers them so that scene
 * text can name them. Recorder components write their hooks to a log shared between tests, so it
 * is cleared before a test relies on it. The manager tests write small files to a temporary
 * content directory and step a world until a load has ended.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Recorder.h"
#include "TestWorld.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneLoaderSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/serialize/InputFile.h"
#include "platform/threads/Threads.h"

using namespace eng;
using namespace testsupport;

namespace {

enum class Mood { calm, angry };

// A plain record, not a component: it lives inside a Holder's list and carries a reference, so
// references have to be found below the top level as well.
struct Row {
    std::string name;
    int count = 0;
    Ref<GameObject> target;
    // The visitor is a template parameter, so one declaration serves any type that offers Field. A
    // component's version takes Fields of its own type instead.
    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &Row::name).Field("count", &Row::count).Field("target", &Row::target);
    }
};

// Offers the loader one field of each kind used here: number, enum, vector, colour, object
// reference, component reference and a list of records.
class Holder : public Component {
    ENG_COMPONENT(Holder)
public:
    float speed = 1.5f;
    Mood mood = Mood::calm;
    Vec3 offset{};
    Rgba tint = Rgba::white();
    Ref<GameObject> other;
    Ref<Holder> peer;
    std::vector<Row> rows;
    // These strings are the keys a scene file uses. A key that isn't declared here is refused as
    // an unknown field, so a renamed key breaks the scenes below.
    static void DeclareFields(Fields<Holder>& f) {
        f.Field("speed", &Holder::speed)
            .Field("mood", &Holder::mood)
            .Field("offset", &Holder::offset)
            .Field("tint", &Holder::tint)
            .Field("other", &Holder::other)
            .Field("peer", &Holder::peer)
            .Field("rows", &Holder::rows);
    }
};

// Puts a required reference inside a record, so that the check has to go into list elements and
// name them by index, as in knots[1].to.
struct Knot {
    Ref<GameObject> to;
    template <class F>
    static void DeclareFields(F& f) {
        f.Field("to", &Knot::to).Required();
    }
};

// Marked fields: required references (plain, in records, in lists) and ranges.
class Rigging : public Component {
    ENG_COMPONENT(Rigging)
public:
    Ref<GameObject> mast;
    Ref<GameObject> flag;  // optional
    std::vector<Knot> knots;
    Knot spare;  // filled in by code: not checked
    std::vector<Ref<GameObject>> lines;
    int sails = 1;
    Vec2 reach{};
    // Bounds that no float holds exactly: a file's "0.01" is the float just
    // below 0.01, its "0.3" the float just above 0.3.
    float slack = 0.1f;
    // Required and Range apply to the Field just before them, so the order of this chain carries
    // meaning: a Range moved down by one Field would limit the next member. A range on a vector
    // limits each of its parts, and both ends belong to the range.
    static void DeclareFields(Fields<Rigging>& f) {
        f.Field("mast", &Rigging::mast)
            .Required()
            .Field("flag", &Rigging::flag)
            .Field("knots", &Rigging::knots)
            .Required()
            .Field("spare", &Rigging::spare)
            .Field("lines", &Rigging::lines)
            .Required()
            .Field("sails", &Rigging::sails)
            .Range(1, 8)
            .Field("reach", &Rigging::reach)
            .Range(-5, 5)
            .Field("slack", &Rigging::slack)
            .Range(0.01, 0.3);
    }
};

}  // namespace

// The words files use for the members, in the order of the enum. The unnamed namespace is closed
// before this line and opened again after it, so that the macro stands at global scope.
ENG_ENUM_NAMES(Mood, "calm", "angry")

namespace {

// References here point in all directions: root names kid before kid is declared, kid names a
// component id, and the fish template names both its own child and a component outside it. They
// can only be resolved once all the objects exist.
const char* kScene = R"({
  "objects": [
    {"id": "root", "name": "Root", "tag": "Ship", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Holder", "id": "root.h",
                     "fields": {"speed": 4.25, "mood": "angry", "offset": [0, 1, 0], "tint": "#ff8000",
                                "other": "kid", "peer": "kid", "rows": [{"name": "cod", "count": 3, "target": "root"}]}}]},
    {"id": "kid", "parent": "root", "active": false, "scale": [2, 2, 2],
     "components": [{"type": "Holder", "enabled": false, "fields": {"peer": "root.h"}}]}
  ],
  "templates": [
    {"id": "fish", "components": [{"type": "Holder", "fields": {"other": "fin", "peer": "root.h"}}]},
    {"id": "fin", "parent": "fish", "components": [{"type": "Recorder", "fields": {"label": "fin"}}]}
  ]
})";

// The scene files below name the test's own type, which only this program
// registers.
class SceneFileTest : public ::testing::Test {
protected:
    // Asking the registry for a type makes its name known to it. A name the registry doesn't know
    // ends a load with "unknown component type".
    void SetUp() override {
        ComponentRegistry::Get<Holder>();
        ComponentRegistry::Get<Rigging>();
    }
};

TEST_F(SceneFileTest, LoadsFieldsReferencesAndTemplates) {
    // The check for an empty log further down would otherwise see hooks left by an earlier test.
    HookLog().clear();
    TestWorld t;
    auto roots = BuildSceneObjects(t.world(), ParseJson(kScene, "inline.json"), "inline.json");
    GameObject* root = t.world().Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, "Ship");
    EXPECT_EQ(root->layer, 3);
    // The angle is stored as a rotation and worked out again, hence the tolerance.
    EXPECT_NEAR(root->transform().eulerAngles().y, 90.0f, 1e-3f);
    auto* h = root->GetComponent<Holder>();
    EXPECT_FLOAT_EQ(h->speed, 4.25f);
    EXPECT_EQ(h->mood, Mood::angry);
    // The middle pair of #ff8000 is hex 80, which is 128 of 255, about 0.502.
    EXPECT_FLOAT_EQ(h->tint.g, 128.0f / 255.0f);
    GameObject* kid = h->other.get();
    ASSERT_NE(kid, nullptr);
    // This object has no name in the file, so its id serves as its name.
    EXPECT_EQ(kid->name, "kid");
    EXPECT_FALSE(kid->activeSelf());
    EXPECT_EQ(h->peer.get(), kid->GetComponent<Holder>());  // object id -> its component
    EXPECT_EQ(kid->GetComponent<Holder>()->peer.get(), h);  // component id
    EXPECT_FALSE(kid->GetComponent<Holder>()->enabled());
    ASSERT_EQ(h->rows.size(), 1u);
    EXPECT_EQ(h->rows[0].target.get(), root);
    // Templates never run: only their copies do.
    EXPECT_TRUE(HookLog().empty());

    // The template is looked up in the world's full object list. It is a real object there, only
    // inactive.
    GameObject* fishTemplate = nullptr;
    for (auto& o : t.world().objects())
        if (o->name == "fish") fishTemplate = o.get();
    ASSERT_NE(fishTemplate, nullptr);
    EXPECT_FALSE(fishTemplate->activeInHierarchy());
    GameObject* copy = t.world().Instantiate(*fishTemplate, Vec3{5, 0, 0}, Quat::identity());
    auto* ch = copy->GetComponent<Holder>();
    // The internal reference points into the copy; the outside one is kept.
    ASSERT_NE(ch->other.get(), nullptr);
    // These two checks go together: the reference must have left the template's fin, and the one
    // it now points to must lie under the copy. The first alone would accept any other object.
    EXPECT_NE(ch->other.get(), fishTemplate->GetComponent<Holder>()->other.get());
    EXPECT_TRUE(ch->other->transform().IsChildOf(copy->transform()));
    EXPECT_EQ(ch->peer.get(), h);
    // Only the fin carries a Recorder, so these two entries are all that copying may cause. They
    // also show that the copy is active although its template is not.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"fin:create", "fin:enable"}));
    EXPECT_EQ(copy->transform().position(), (Vec3{5, 0, 0}));
}

// Two saves are compared with each other, not with the source text, because a save may write out
// values that the text leaves to their defaults.
TEST_F(SceneFileTest, SaveThenLoadGivesTheSameScene) {
    TestWorld a;
    BuildSceneObjects(a.world(), ParseJson(kScene, "inline.json"), "inline.json");
    Json saved = SaveSceneObjects(a.world(), a.world().activeScene());
    TestWorld b;
    BuildSceneObjects(b.world(), saved, "saved.json");
    Json again = SaveSceneObjects(b.world(), b.world().activeScene());
    EXPECT_EQ(saved, again) << saved.dump(2);
    // Equal saves alone would also come from a field that is dropped both times, so a few values
    // are checked on the loaded objects.
    auto* h = b.world().Find("Root")->GetComponent<Holder>();
    EXPECT_EQ(h->mood, Mood::angry);
    EXPECT_EQ(h->rows.at(0).count, 3);
}

// Found by fuzzing: an object named like another object's second component.
TEST_F(SceneFileTest, ASavedSceneLoadsAgainWhenAnObjectIdLooksLikeAComponentId) {
    TestWorld a;
    // The object called boat#1 has the id that the second Holder of boat would get if components
    // were numbered after their object. The saver has to choose ids that keep the two apart.
    BuildSceneObjects(a.world(), ParseJson(R"({"objects": [
        {"id": "boat#1", "components": [{"type": "Holder", "fields": {"peer": "boat"}}]},
        {"id": "boat", "components": [{"type": "Holder"}, {"type": "Holder", "fields": {"other": "boat#1"}}]}]})",
                                           "ids.json"),
                      "ids.json");
    Json saved = SaveSceneObjects(a.world(), a.world().activeScene());
    TestWorld b;
    BuildSceneObjects(b.world(), saved, "saved.json");
    GameObject* boat = b.world().Find("boat");
    GameObject* other = b.world().Find("boat#1");
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(other, nullptr);
    // Index 1 is the second Holder, the one whose reference names the object with the ambiguous
    // id.
    EXPECT_EQ(boat->GetComponents<Holder>().at(1)->other.get(), other) << saved.dump(2);
    // An object id given for a component reference means the first matching component of that
    // object.
    EXPECT_EQ(other->GetComponent<Holder>()->peer.get(), boat->GetComponent<Holder>());
}

TEST_F(SceneFileTest, BadFilesAreRejectedNamingThePlace) {
    // The expected text is only a part of the message, so a case can check the place, the reason
    // or both.
    struct Case {
        const char* text;
        const char* expect;
    };
    // Numbers are stopped at different stages. 1e400 is too large for a double and fails in the
    // parser, with line and column. 1e39 fits a double but not a float, whose largest value is
    // about 3.4e38, so the field refuses it. 18446744073709551615 is too large for an int, while
    // 2147483647 fits one and fails only the range 1..8.
    const Case cases[] = {
        {R"({"objects": [{"id": "a",)", "bad.json:1:"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})", "object 'a', component 'Nope': unknown component type"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"sped": 1}}]}]})",
         "object 'a', component 'Holder', field 'sped': unknown field"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"speed": "fast"}}]}]})",
         "field 'speed': expected a number, found a string"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"rows": [{"count": 1.5}]}}]}]})",
         "field 'rows[0].count': expected a whole number"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"other": "ghost"}}]}]})",
         "field 'other': no object or component has the id \"ghost\""},
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"mood": "sad"}}]}]})",
         "unknown value \"sad\""},
        {R"({"objects": [{"id": "a", "parent": "b"}]})", "object 'a', field 'parent': no object has the id \"b\""},
        {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "object 'a': the id is used twice"},
        {R"({"objects": [{"name": "x"}]})", "missing \"id\""},
        {R"({"things": []})", "unknown key \"things\""},
        // Numbers past what the field (or the machine) can hold.
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"speed": 1e400}}]}]})",
         "bad.json:1:80: malformed JSON (number overflow parsing '1e400')"},
        {R"({"objects": [{"id": "a", "position": [0, -1e400, 0]}]})", "bad.json:1:42: malformed JSON"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"speed": 1e39}}]}]})",
         "field 'speed': number 1e+39 is beyond the range of a float"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"mood": 7}}]}]})",
         "field 'mood': number 7 names no member"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Holder", "fields": {"rows": [{"count": 18446744073709551615}]}}]}]})",
         "field 'rows[0].count': number 18446744073709551615 out of range"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Rigging", "fields": {"sails": 0}}]}]})",
         "object 'a', component 'Rigging', field 'sails': value 0 is outside the range 1..8"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Rigging", "fields": {"sails": 2147483647}}]}]})",
         "field 'sails': value 2147483647 is outside the range 1..8"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Rigging", "fields": {"reach": [0, 5.5]}}]}]})",
         "field 'reach': value 5.5 is outside the range -5..5"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Rigging", "fields": {"reach": ["NaN", 0]}}]}]})",
         "field 'reach': value nan is outside the range -5..5"},
        // Just past a float field's ends, by less than a float's step at 0.01.
        {R"({"objects": [{"id": "a", "components": [{"type": "Rigging", "fields": {"slack": 0.0099999}}]}]})",
         "field 'slack': value 0.0099999 is outside the range 0.01..0.3"},
        {R"({"objects": [{"id": "a", "components": [{"type": "Rigging", "fields": {"slack": 0.30001}}]}]})",
         "field 'slack': value 0.30001 is outside the range 0.01..0.3"},
    };
    for (const Case& c : cases) {
        HookLog().clear();
        TestWorld t;
        // Stands for whatever was in the world before the load, and must outlive the failed one.
        GameObject* keep = t.Create("keep");
        try {
            // Parsing is inside the try as well, because malformed text and bad content are both
            // reported as a SceneLoadError.
            Json doc = ParseJson(c.text, "bad.json");
            BuildSceneObjects(t.world(), doc, "bad.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SceneLoadError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        }
        // Nothing of the file is left.
        ASSERT_EQ(t.world().objects().size(), 1u) << c.text;
        EXPECT_EQ(t.world().objects()[0].get(), keep);
    }
}

// Both ends are part of the range. For slack this needs care: the float nearest 0.01 is about
// 0.0099999998 and the one nearest 0.3 is about 0.3000000119, so comparing them with the double
// bounds as they are would refuse both.
TEST_F(SceneFileTest, RangeEndsAreAccepted) {
    TestWorld t;
    BuildSceneObjects(t.world(), ParseJson(R"({"objects": [
        {"id": "low", "components": [{"type": "Rigging", "fields": {"sails": 1, "reach": [-5, -5], "slack": 0.01}}]},
        {"id": "high", "components": [{"type": "Rigging", "fields": {"sails": 8, "reach": [5, 5], "slack": 0.3}}]}]})",
                                           "ends.json"),
                      "ends.json");
    EXPECT_EQ(t.world().Find("high")->GetComponent<Rigging>()->sails, 8);
    EXPECT_EQ(t.world().Find("low")->GetComponent<Rigging>()->slack, 0.01f);
    EXPECT_EQ(t.world().Find("high")->GetComponent<Rigging>()->slack, 0.3f);
}

// A required reference left empty is a warning, not an error: the scene
// loads and runs, and each empty one is named once.
TEST_F(SceneFileTest, EmptyRequiredReferencesAreReportedOnceAndTheSceneRuns) {
    HookLog().clear();
    ScopedLogCapture log;
    TestWorld t;
    // The boat has three gaps that count: no mast, an empty second knot and a null second line. It
    // also leaves out flag and has an empty spare, which may not be reported. The raft is complete
    // and must stay silent.
    BuildSceneObjects(t.world(), ParseJson(R"({"objects": [
        {"id": "deck"},
        {"id": "boat", "components": [
          {"type": "Recorder", "fields": {"label": "boat"}},
          {"type": "Rigging", "fields": {"knots": [{"to": "deck"}, {}], "lines": ["deck", null], "spare": {}}}]},
        {"id": "raft", "components": [
          {"type": "Rigging", "fields": {"mast": "deck", "knots": [{"to": "deck"}], "lines": ["deck"]}}]}]})",
                                           "rig.json"),
                      "rig.json");
    // Ten frames give a warning that repeats per frame the chance to show up.
    t.Step(0.02f, 10);

    std::vector<std::string> warnings;
    for (const auto& e : log.Entries())
        if (e.level == LogLevel::Warning) warnings.push_back(e.text);
    const std::string at = "rig.json: object 'boat', component 'Rigging', field ";
    // The comparison covers number, order and wording at once. The entries follow the order in
    // which the fields are declared, with list elements named by their index from 0.
    EXPECT_EQ(warnings, (std::vector<std::string>{at + "'mast': a required reference is empty",
                                                  at + "'knots[1].to': a required reference is empty",
                                                  at + "'lines[1]': a required reference is empty"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(HooksOf("boat").front(), "create");
    // Creation and enabling account for two hooks, so a third one shows that frames reached the
    // component.
    EXPECT_GE(HooksOf("boat").size(), 3u) << "the scene runs";
}

// Gives each test a content directory of its own with three scenes. The directory setting is
// shared by the whole program, so the old value is kept and put back afterwards.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("scenes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        Write("One", R"({"objects": [{"id": "one", "components": [{"type": "Recorder", "fields": {"label": "one"}}]}]})");
        Write("Two", R"({"objects": [{"id": "two", "components": [{"type": "Recorder", "fields": {"label": "two"}}]}]})");
        // This text is well-formed JSON; it fails only when the objects are built, because
        // Recorder has no field of that name.
        Write("Broken", R"({"objects": [{"id": "x", "components": [{"type": "Recorder", "fields": {"lable": 1}}]}]})");
        previous = SceneManager::ContentDir();
        SceneManager::SetContentDir(dir.string());
        HookLog().clear();
    }
    void TearDown() override {
        // The manager is pointed back before the files go, so it is never left with a directory
        // that no longer exists.
        SceneManager::SetContentDir(previous);
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // when Write returns. Writing a name again replaces the earlier file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "scenes" / (name + ".json")) << text; }
    std::filesystem::path dir;
    std::string previous;
};

TEST_F(SceneManagerTest, LoadReplacesSceneKeepsSurvivorsAndRejectsBadFiles) {
    TestWorld t;
    GameObject* keeper = t.Create("keeper");
    // Takes the object out of the scene that the next load replaces.
    t.world().DontDestroyOnLoad(keeper);
    int unloaded = 0;
    t.world().sceneUnloaded.Add([&](const Scene&) { ++unloaded; });
    SceneManager::LoadSceneNow(t.world(), "One");
    t.Step();
    // Unlike LoadSceneNow, this call is given no world, and its result is looked for only after
    // the next step.
    SceneManager::LoadScene("Two");
    t.Step();
    EXPECT_EQ(HooksOf("one").back(), "destroy");
    EXPECT_EQ(HooksOf("two").front(), "create");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
    EXPECT_EQ(t.world().Find("keeper"), keeper);
    EXPECT_EQ(unloaded, 2);  // the initial empty scene, then One

    ScopedLogCapture log;
    // A failure in this kind of load goes to the log and is not thrown, so the game stays in the
    // scene it has.
    SceneManager::LoadScene("Broken");
    t.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'lable': unknown field"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
    EXPECT_NE(t.world().Find("two"), nullptr);
}

TEST_F(SceneManagerTest, AsyncLoadReportsProgressAndSwitchesWhenAllowed) {
    TestWorld t;
    SceneManager::LoadSceneNow(t.world(), "One");
    auto op = SceneManager::LoadSceneAsync("Two");
    // Holds back the switch, which splits the load into two parts that can be checked: reading the
    // file and changing the scene.
    op->allowSceneActivation = false;
    // The short sleep gives the reader thread time to work between frames, and the limit of 200
    // frames ends the wait if it never gets there.
    for (int i = 0; i < 200 && op->progress() < 0.9f; ++i) {
        t.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // 0.9 means the scene is ready and waits for permission. Until then the old scene remains in
    // play.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(t.world().Find("one"), nullptr);
    op->allowSceneActivation = true;
    // Everything is already loaded, so a single frame is enough for the switch.
    t.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(t.world().Find("one"), nullptr);
    EXPECT_NE(t.world().Find("two"), nullptr);

    ScopedLogCapture log;
    // A missing file also ends the operation. The reason is found in its error text, so a caller
    // has to look there and not only at isDone.
    auto missing = SceneManager::LoadSceneAsync("Nowhere");
    for (int i = 0; i < 200 && !missing->isDone(); ++i) {
        t.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_NE(missing->error().find("Nowhere.json: cannot open"), std::string::npos) << missing->error();
    EXPECT_NE(t.world().Find("two"), nullptr);
}

// A scene name that is not a regular file is refused at once, naming the
// file, both when loaded now and behind the loading bar: a FIFO would block
// the reader in its open, and the quit that joins it, for good; a device
// never ends; a directory used to say only "std::bad_alloc".
TEST_F(SceneManagerTest, ASceneThatIsNotARegularFileIsRefusedNamingIt) {
    // Each case makes its own odd file at the given path. The lambdas capture nothing, which lets
    // them be stored as plain function pointers.
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& file);
        const char* what;
    };
    const Case cases[] = {
        {"Folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, "is a directory"},
        {"Pipe", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "is a FIFO"},
        {"Zeros", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "is a character device"},
        {"Huge",
         [](const std::filesystem::path& f) {
             // Has to be closed before the size is changed, which the temporary stream takes care
             // of.
             std::ofstream(f) << "{}";
             // Grows the two-byte file to one byte over the limit: 64 * 1024 * 1024 + 1 =
             // 67108865, the number in the expected message.
             std::filesystem::resize_file(f, InputFile::kMaxSceneBytes + 1);
         },
         "is 67108865 bytes, more than the 64 MiB a scene file may be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "scenes" / (std::string(c.name) + ".json");
        c.make(file);
        // The full path comes first, for example a path ending in scenes/Pipe.json followed by ":
        // the file is a FIFO".
        const std::string expect = file.string() + ": the file " + c.what;
        TestWorld t;
        SceneManager::LoadSceneNow(t.world(), "One");
        // The same refusal reaches the caller in two ways: thrown by the immediate load here, and
        // stored in the operation by the one in the background below.
        try {
            SceneManager::LoadSceneNow(t.world(), c.name);
            ADD_FAILURE() << "accepted";
        } catch (const SceneLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(expect), std::string::npos) << e.what();
        }
        ScopedLogCapture log;
        auto op = SceneManager::LoadSceneAsync(c.name);
        // The limit turns a load that never reports its end into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 200 && !op->isDone(); ++i) {
            t.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(op->isDone());
        EXPECT_NE(op->error().find(expect), std::string::npos) << op->error();
        EXPECT_NE(t.world().Find("one"), nullptr) << "the scene in play stays";
    }
}

// With a fixed step, a load takes the same number of frames however slow
// its reader thread is: three slices of a file, so done on the second frame.
TEST_F(SceneManagerTest, InLockstepAnAsyncLoadEndsOnTheFrameItsLastSliceIsRead) {
    // Blanks after the document are legal in JSON. They change nothing in the scene and only make
    // the file long enough for several slices.
    Write("Large", R"({"objects": [{"id": "large", "components": [{"type": "Recorder", "fields": {"label": "large"}}]}]})" +
                       std::string(20 * 1024, ' '));
    // The middle run asks for a file that doesn't exist, while the first and last load the same
    // large one and must need the same number of frames.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ScopedLogCapture log;
        TestWorld t;
        // Set before the load begins, so that its first slice is already counted in frames.
        t.world().GetSystem<SceneLoaderSystem>().SetLockstep(true);
        SceneManager::LoadSceneNow(t.world(), "One");
        auto op = SceneManager::LoadSceneAsync(run == 1 ? "Nowhere" : "Large");
        int frames = 0;
        while (!op->isDone() && frames < 10) {
            t.Step();
            ++frames;
        }
        // A missing file has nothing to read and ends on the first frame, with the scene One still
        // in play.
        EXPECT_EQ(frames, run == 1 ? 1 : 2);
        EXPECT_NE(t.world().Find(run == 1 ? "one" : "large"), nullptr);
    }
}

// Without threads (the browser build) the frame reads the slices itself: the
// same frames as a lockstep reader, lockstep asked for or not, and a file
// that cannot be read or parsed fails the load the same way.
TEST_F(SceneManagerTest, WithoutThreadsAnAsyncLoadReadsItsSlicesOnTheSameFrames) {
    Write("Large", R"({"objects": [{"id": "large", "components": [{"type": "Recorder", "fields": {"label": "large"}}]}]})" +
                       std::string(20 * 1024, ' '));
    // Replaces the fixture's Broken with text that can't be parsed. The lone brace comes after 10
    // KiB of blanks, so the fault lies at the very end of the file.
    Write("Broken", std::string(10 * 1024, ' ') + "{");
    // The present field names an object that must exist afterwards: one from the new scene if the
    // load works, or from One if it fails.
    struct Case {
        const char* scene;
        bool lockstep;
        int frames;
        const char* present;
        bool fails;
    } cases[] = {{"Large", true, 2, "large", false},
                 {"Large", false, 2, "large", false},
                 {"Nowhere", false, 1, "one", true},
                 {"Broken", true, 1, "one", true}};
    // Holds for the whole process, so it is set before the worlds are made and set back after the
    // last case.
    Threads::SetAvailable(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.lockstep ? " in lockstep" : ""));
        ScopedLogCapture log;
        TestWorld t;
        t.world().GetSystem<SceneLoaderSystem>().SetLockstep(c.lockstep);
        SceneManager::LoadSceneNow(t.world(), "One");
        auto op = SceneManager::LoadSceneAsync(c.scene);
        int frames = 0;
        while (!op->isDone() && frames < 10) {
            t.Step();
            ++frames;
        }
        // The two Large cases expect the same two frames with lockstep on and off, because without
        // a reader thread no timing can make a difference.
        EXPECT_EQ(frames, c.frames);
        EXPECT_NE(t.world().Find(c.present), nullptr);
        // Checks both directions: a failed load must give a reason, and a good one must not leave
        // any text.
        EXPECT_EQ(op->error().empty(), !c.fails) << op->error();
    }
    Threads::SetAvailable(true);
}

}  // namespace

// Buttons wired in scene files: a click calls the named component's declared
// method with the file's argument; a template copy calls its own copy; and
// every mistake in a binding is rejected naming the file, object and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"

namespace {

using eng::Json;

// Stands in for a game component that buttons can call. Every method appends one line of text to
// calls, so a single vector comparison checks which methods ran, in what order and with what
// argument. The five methods cover the argument shapes the tests bind: none, string, float, int
// and bool.
class Switchboard : public eng::Component {
    ENG_COMPONENT(Switchboard)
public:
    std::vector<std::string> calls;
    void Ring() { calls.push_back("Ring"); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    // std::to_string writes a float with six decimals, so an argument of 0.5 is recorded as
    // "Volume 0.500000".
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
    void Channel(int c) { calls.push_back("Channel " + std::to_string(c)); }
    void Mute(bool m) { calls.push_back(m ? "Mute on" : "Mute off"); }
    // The names given here are the ones a scene file uses after the dot, as in "Switchboard.Say".
    // The rejection test counts on "Dial" not being declared.
    static void DeclareFields(eng::Fields<Switchboard>& f) {
        f.Method("Ring", &Switchboard::Ring)
            .Method("Say", &Switchboard::Say)
            .Method("Volume", &Switchboard::Volume)
            .Method("Channel", &Switchboard::Channel)
            .Method("Mute", &Switchboard::Mute);
    }
};

// Builds a scene whose button, on object "go", carries the given onClick list. "board" can be
// targeted by its object id or through its component id "board.sw"; "plain" exists but has no
// Switchboard, which one rejection case needs.
Json WithBinding(const Json& onClick) {
    Json doc = Json::parse(R"({"objects": [
        {"id": "board", "components": [{"type": "Switchboard", "id": "board.sw"}]},
        {"id": "plain"},
        {"id": "go", "components": [{"type": "Button"}]}]})");
    // Index 2 is "go", so the order of the objects above matters. The button is written without a
    // "fields" key, and this assignment creates it.
    doc["objects"][2]["components"][0]["fields"]["onClick"] = onClick;
    return doc;
}

struct Bindings : ::testing::Test {
    // The shared main does not register this type, so it is done here before a scene names it.
    void SetUp() override { eng::ComponentRegistry::Get<Switchboard>(); }
};

TEST_F(Bindings, AClickCallsEachBoundMethodInOrderWithItsArgumentThenTheSubscribers) {
    testsupport::TestWorld t;
    eng::BuildSceneObjects(t.world(), WithBinding(Json::parse(R"([
        {"target": "board", "method": "Switchboard.Ring"},
        {"target": "board.sw", "method": "Switchboard.Say", "argument": "hello"},
        {"target": "board", "method": "Switchboard.Volume", "argument": 0.5},
        {"target": "board", "method": "Switchboard.Channel", "argument": 7},
        {"target": "board", "method": "Switchboard.Mute", "argument": true}])")),
                           "menu.json");
    auto* board = t.world().FindObjectOfType<Switchboard>();
    auto* button = t.world().FindObjectOfType<eng::Button>();
    // Added after the scene is loaded, so the expected list below ends with "subscriber", behind
    // the five bindings from the file.
    button->onClick.Add([&] { board->calls.push_back("subscriber"); });
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(board->calls, (std::vector<std::string>{"Ring", "Say hello", "Volume 0.500000", "Channel 7", "Mute on",
                                                      "subscriber"}));
    // A binding whose component is gone is skipped.
    t.world().Destroy(board);
    t.Step();
    EXPECT_TRUE(button->Click());
}

// The binding names the template's own id "row". Had the copied button kept the template's
// component as its target, "Say copy" would turn up in the original's calls instead of the copy's.
TEST_F(Bindings, ATemplateCopyCallsItsOwnComponent) {
    testsupport::TestWorld t;
    Json doc = Json::parse(R"({"templates": [
        {"id": "row", "name": "Row", "components": [{"type": "Switchboard"}]},
        {"id": "rowButton", "parent": "row", "components": [{"type": "Button", "fields": {
            "onClick": [{"target": "row", "method": "Switchboard.Say", "argument": "copy"}]}}]}]})");
    eng::BuildSceneObjects(t.world(), doc, "rows.json");
    eng::GameObject* original = nullptr;
    for (const auto& o : t.world().objects())
        if (o->name == "Row") original = o.get();
    ASSERT_NE(original, nullptr);
    eng::GameObject* copy = t.world().Instantiate(*original);
    copy->SetActive(true);
    ASSERT_TRUE(copy->GetComponentInChildren<eng::Button>()->Click());
    EXPECT_EQ(copy->GetComponent<Switchboard>()->calls, std::vector<std::string>{"Say copy"});
    EXPECT_TRUE(original->GetComponent<Switchboard>()->calls.empty());
}

// Each row holds one binding, the field the error must name and a piece of its text. WithBinding
// gets it as a one-element list, hence the index 0 in every field.
TEST_F(Bindings, AWrongBindingIsRejectedNamingTheFileObjectAndField) {
    const struct {
        const char* binding;
        const char* field;
        const char* what;
    } cases[] = {
        {R"({"target": "board", "method": "Switchboard.Dial"})", "onClick[0].method", "declares no method \"Dial\""},
        {R"({"target": "board", "method": "Ring"})", "onClick[0].method", "not of the form"},
        {R"({"target": "board", "method": "Nowhere.Ring"})", "onClick[0].method", "unknown component type"},
        {R"({"target": "board", "method": "Switchboard.Say"})", "onClick[0].argument", "takes a string argument"},
        {R"({"target": "board", "method": "Switchboard.Ring", "argument": 3})", "onClick[0].argument",
         "takes no argument"},
        {R"({"target": "board", "method": "Switchboard.Channel", "argument": "seven"})", "onClick[0].argument",
         "whole number"},
        {R"({"target": "plain", "method": "Switchboard.Ring"})", "onClick[0].target", "is not an object with a Switchboard"},
        {R"({"target": "nobody", "method": "Switchboard.Ring"})", "onClick[0].target", "no object or component"},
        {R"({"method": "Switchboard.Ring"})", "onClick[0].target", "object or component id"},
        {R"({"target": "board", "method": "Switchboard.Ring", "args": 1})", "onClick[0]", "unknown key \"args\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding);
        testsupport::TestWorld t;
        try {
            eng::BuildSceneObjects(t.world(), WithBinding(Json::array({Json::parse(c.binding)})), "menu.json");
            // Reached only when the load did not throw. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "loaded";
        } catch (const eng::SceneLoadError& e) {
            const std::string m = e.what();
            // For the first row this looks for "menu.json: object 'go', component 'Button', field
            // 'onClick[0].method'" in the message.
            EXPECT_NE(m.find("menu.json: object 'go', component 'Button', field '" + std::string(c.field) + "'"),
                      std::string::npos)
                << m;
            EXPECT_NE(m.find(c.what), std::string::npos) << m;
        }
        // The world is new for each row, so a Button found here could only come from the load that
        // failed.
        EXPECT_EQ(t.world().FindObjectOfType<eng::Button>(), nullptr) << "a rejected file left objects behind";
    }
}

}  // namespace

// The UI's own account of where its widgets lie (what the page's layout
// checks read in the browser): one rectangle per object under the canvas,
// made of what is actually drawn beneath it, and the joystick's area.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiTestScene.h"
#include "platform/input/Joystick.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/WidgetReport.h"

using namespace eng;

namespace {

// On the 1080 x 1920 canvas, anchors in the middle:
//  gear: 100 x 100 (x 190..290, y 310..410) with a badge poking out of its
//    top-right corner (x 280..320, y 280..320); its scene id names it.
//  faded: a panel whose group is at alpha 0.  off: an inactive panel.
//  hitArea: a clear 300 x 300 press area with a 100 x 50 label in its middle
//    (x 490..590, y 1435..1485); only the label shows.
struct ReportScene : UiTestScene {
    ReportScene() {
        Image* gear = ImageRect("gear", nullptr, {0.5f, 0.5f}, {-300, 600}, {100, 100});
        gear->gameObject().sceneId = "Gear";
        ImageRect("badge", &gear->gameObject(), {0.5f, 0.5f}, {60, 60}, {40, 40});
        Image* faded = ImageRect("faded", nullptr, {0.5f, 0.5f}, {0, 0}, {500, 500});
        faded->gameObject().AddComponent<CanvasGroup>()->alpha = 0;
        ImageRect("off", nullptr, {0.5f, 0.5f}, {0, 300}, {200, 200})->gameObject().SetActive(false);
        Image* hit = ImageRect("hitArea", nullptr, {0.5f, 0.5f}, {0, -500}, {300, 300});
        hit->color = Rgba::clear();
        ImageRect("label", &hit->gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 50});
        auto* stick = t.Create("stick")->AddComponent<Joystick>();
        stick->areaMin = {0, 0.6f};
        stick->areaMax = {1, 1};
    }
};

TEST(WidgetReport, OneRectanglePerWidgetOfWhatIsDrawn) {
    ReportScene s;
    const nlohmann::json r = nlohmann::json::parse(WidgetReportJson(s.t.world()));
    EXPECT_EQ(r["scene"], s.t.world().activeScene().name());
    EXPECT_EQ(r["width"], 1080);
    EXPECT_EQ(r["height"], 1920);
    struct Expected {
        const char* name;
        float x, y, w, h;
    };
    // In drawing order; the faded and the inactive panels are not there.
    const Expected expected[] = {{"Gear", 190, 280, 130, 130}, {"hitArea", 490, 1435, 100, 50}};
    ASSERT_EQ(r["widgets"].size(), std::size(expected)) << r.dump();
    for (size_t i = 0; i < std::size(expected); ++i) {
        const nlohmann::json& w = r["widgets"][i];
        const Expected& e = expected[i];
        EXPECT_EQ(w["name"], e.name);
        EXPECT_NEAR(w["x"].get<float>(), e.x, 0.01f) << e.name;
        EXPECT_NEAR(w["y"].get<float>(), e.y, 0.01f) << e.name;
        EXPECT_NEAR(w["w"].get<float>(), e.w, 0.01f) << e.name;
        EXPECT_NEAR(w["h"].get<float>(), e.h, 0.01f) << e.name;
    }
    ASSERT_EQ(r["joysticks"].size(), 1u);
    const nlohmann::json& j = r["joysticks"][0];
    EXPECT_NEAR(j["x"].get<float>(), 0, 0.01f);
    EXPECT_NEAR(j["y"].get<float>(), 1152, 0.01f);
    EXPECT_NEAR(j["w"].get<float>(), 1080, 0.01f);
    EXPECT_NEAR(j["h"].get<float>(), 768, 0.01f);
}

// A panel that fades in is reported from its first visible frame; one
// deactivated drops out; a disabled joystick takes no presses.
TEST(WidgetReport, FollowsWhatShowsFromOneCallToTheNext) {
    ReportScene s;
    GameObject* faded = nullptr;
    for (const auto& o : s.t.world().objects())
        if (o->name == "faded") faded = o.get();
    ASSERT_NE(faded, nullptr);
    faded->GetComponent<CanvasGroup>()->alpha = 0.01f;
    auto names = [&] {
        std::vector<std::string> out;
        const nlohmann::json r = nlohmann::json::parse(WidgetReportJson(s.t.world()));
        for (const auto& w : r["widgets"]) out.push_back(w["name"]);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Gear", "faded", "hitArea"}));
    faded->SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Gear", "hitArea"}));
    s.t.world().FindObjectsOfType<Joystick>()[0]->SetEnabled(false);
    EXPECT_TRUE(nlohmann::json::parse(WidgetReportJson(s.t.world()))["joysticks"].empty());
}

}  // namespace

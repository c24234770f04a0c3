// The HUD of the start screen and of the game on every phone shape: at each
// screen size no two widgets that can be on the screen together cover each
// other (nor the joystick's area, where a press steers), every one lies
// inside the screen, every text fits its box, and the smallest text is
// still drawn at least kMinTextPixels tall on the smallest phone.
//
// Loaded in-process without drawing; a widget's extent is the union of its
// own rectangle and those of its active children (the upgrade rows, the
// carried fish), taken over the whole of the messages' show and hide
// tweens, so a panel that slides is checked wherever it passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Definations.h"
#include "core/SavedKeys.h"
#include "core/UIController.h"
#include "platform/camera/Camera.h"
#include "platform/input/Joystick.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "presentation/UITween2.h"

namespace {

using eng::GameObject;
using eng::Rect2D;
using eng::Vec2i;

// Em height on the screen, in pixels, of the smallest text at 360 x 640.
constexpr float kMinTextPixels = 10.0f;

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kSizes[] = {{360, 640}, {390, 844}, {412, 915}, {1080, 2400}, {768, 1024}};

std::string Name(ScreenSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

struct Widget {
    std::string name;
    Rect2D rect;  // screen pixels, origin top left
    bool valid = false;

    void Add(const Rect2D& r) {
        if (!valid) {
            rect = r;
            valid = true;
            return;
        }
        const float x0 = std::min(rect.x, r.x), y0 = std::min(rect.y, r.y);
        const float x1 = std::max(rect.x + rect.width, r.x + r.width), y1 = std::max(rect.y + rect.height, r.y + r.height);
        rect = {x0, y0, x1 - x0, y1 - y0};
    }
};

std::string Describe(const Rect2D& r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + n(r.x) + ", " + n(r.y) + ") " + n(r.width) + "x" + n(r.height);
}

// Strictly overlapping: rectangles that only touch along an edge are apart.
// Half a pixel of slack for the float layout.
bool Overlap(const Rect2D& a, const Rect2D& b) {
    constexpr float e = 0.5f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
}

class HudLayout : public ::testing::Test {
protected:
    void Load(const char* scene, ScreenSize size) {
        eng::SettingsStore::UseInMemory();
        eng::Random::InitState(1);
        // Fish of every type aboard, so every inventory row is on the screen.
        for (const char* fish : {"Sardine", "Tuna", "Swordfish"})
            eng::SettingsStore::SetInt(game::SavedKeys::InventoryItem(fish), 10);
        world_ = std::make_unique<testsupport::TestWorld>();
        world().GetSystem<eng::UiSystem>().SetViewportSize({size.width, size.height});
        eng::SceneManager::LoadSceneNow(world(), scene);
        for (eng::Camera* camera : world().FindObjectsOfType<eng::Camera>())
            camera->SetViewportSize(size.width, size.height);
        world_->StepSeconds(1.0f);  // start-up done, rows slid in
        world().GetSystem<eng::UiSystem>().UpdateLayout();
    }
    eng::World& world() { return world_->world(); }

    GameObject* Find(const std::string& id) {
        for (const auto& o : world().objects())
            if (o->sceneId == id && !o->IsDestroyed()) return o.get();
        return nullptr;
    }

    // The object's rectangle and those of its active children.
    void Extent(GameObject& o, Widget& w) {
        if (!o.activeInHierarchy()) return;
        if (auto* rt = o.GetComponent<eng::RectTransform>()) w.Add(rt->screenRect());
        for (GameObject* child : o.transform().children()) Extent(*child, w);
    }
    Widget Of(const std::string& id, const std::string& name) {
        Widget w{name, {}, false};
        GameObject* o = Find(id);
        EXPECT_NE(o, nullptr) << id;
        if (o) Extent(*o, w);
        EXPECT_TRUE(w.valid) << name << " is not on the screen";
        return w;
    }

    // Shows a message panel and hides it again, frame by frame, collecting
    // every place it passes through.
    Widget Message(game::UITween2* panel, const std::string& name) {
        Widget w{name, {}, false};
        EXPECT_NE(panel, nullptr) << name;
        if (!panel) return w;
        panel->Show();
        for (int i = 0; i < 40; ++i) {
            world_->Step(0.02f);
            world().GetSystem<eng::UiSystem>().UpdateLayout();
            Extent(panel->gameObject(), w);
        }
        panel->Hide();
        for (int i = 0; i < 40; ++i) {
            Extent(panel->gameObject(), w);
            world_->Step(0.02f);
            world().GetSystem<eng::UiSystem>().UpdateLayout();
        }
        EXPECT_TRUE(w.valid) << name << " never showed";
        return w;
    }

    // Texts under the widgets: each fits its box, and none is drawn smaller
    // than the stated height.
    void CheckTexts(const std::vector<std::string>& ids, ScreenSize size, float& smallest) {
        const float scale = Canvas()->scaleFactor();
        for (const std::string& id : ids) {
            GameObject* root = Find(id);
            if (!root || !root->activeInHierarchy()) continue;
            std::vector<GameObject*> todo{root};
            while (!todo.empty()) {
                GameObject* o = todo.back();
                todo.pop_back();
                if (!o->activeInHierarchy()) continue;
                for (GameObject* c : o->transform().children()) todo.push_back(c);
                auto* text = o->GetComponent<eng::Text>();
                auto* rt = o->GetComponent<eng::RectTransform>();
                if (!text || !rt || text->text.empty()) continue;
                smallest = std::min(smallest, text->fontSize * scale);
                EXPECT_LE(text->preferredWidth(), rt->rect().width + 1.0f)
                    << Name(size) << ": \"" << text->text << "\" (" << o->sceneId << ") runs out of its box";
            }
        }
    }

    const eng::Canvas* Canvas() {
        auto canvases = world().FindObjectsOfType<eng::Canvas>();
        return canvases.empty() ? nullptr : canvases[0];
    }

    void CheckApartAndOnScreen(const std::vector<Widget>& widgets, ScreenSize size) {
        const Rect2D screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
        for (const Widget& w : widgets) {
            if (!w.valid) continue;
            EXPECT_TRUE(w.rect.x >= -0.5f && w.rect.y >= -0.5f && w.rect.x + w.rect.width <= screen.width + 0.5f &&
                        w.rect.y + w.rect.height <= screen.height + 0.5f)
                << Name(size) << ": " << w.name << " at " << Describe(w.rect) << " leaves the screen";
        }
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                if (!widgets[i].valid || !widgets[j].valid) continue;
                EXPECT_FALSE(Overlap(widgets[i].rect, widgets[j].rect))
                    << Name(size) << ": " << widgets[i].name << " " << Describe(widgets[i].rect) << " covers "
                    << widgets[j].name << " " << Describe(widgets[j].rect);
            }
    }

    eng::ScopedLogCapture quiet;  // no GL context: the schools compute on the CPU
    std::unique_ptr<testsupport::TestWorld> world_;
};

TEST_F(HudLayout, TheGameHudKeepsItsWidgetsApartOnEveryPhoneShape) {
    float smallest = 1e9f;
    for (ScreenSize size : kSizes) {
        SCOPED_TRACE(Name(size));
        Load("Main", size);
        ASSERT_NE(Canvas(), nullptr);
        auto* panels = game::UIController::Instance.get();
        ASSERT_NE(panels, nullptr);
        std::vector<Widget> widgets{
            Of("SettingsButton", "gear"),
            Of("CoinCounter", "coin counter"),
            Of("UpgradesPanel", "upgrade panel"),
            Of("BoatsButton", "BOATS"),
            Of("InventoryList", "inventory list"),
        };
        // Three carried types: the list shows three rows.
        GameObject* list = Find("InventoryList");
        ASSERT_NE(list, nullptr);
        int rows = 0;
        for (GameObject* c : list->transform().children()) rows += c->activeInHierarchy();
        EXPECT_EQ(rows, 3);
        // The stick's area, as the joystick takes presses (0..1 from the top left).
        auto sticks = world().FindObjectsOfType<eng::Joystick>();
        ASSERT_EQ(sticks.size(), 1u);
        const eng::Joystick& stick = *sticks[0];
        const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
        widgets.push_back({"joystick area",
                           {stick.areaMin.x * w, stick.areaMin.y * h, (stick.areaMax.x - stick.areaMin.x) * w,
                            (stick.areaMax.y - stick.areaMin.y) * h},
                           true});
        CheckTexts({"SettingsButton", "CoinCounter", "UpgradesPanel", "BoatsButton", "InventoryList"}, size, smallest);
        // The messages may show together (a full hold of a locked type, a
        // boat called meanwhile): each has its own place.
        widgets.push_back(Message(panels->noSpaceText.get(), "full-hold message"));
        widgets.push_back(Message(panels->cantSellText.get(), "locked-fish message"));
        widgets.push_back(Message(panels->shipIsComing.get(), "boat-coming message"));
        panels->noSpaceText->Show();
        panels->cantSellText->Show();
        panels->shipIsComing->Show();
        world_->StepSeconds(0.5f);
        CheckTexts({"NoSpacePanel", "CantSellPanel", "ShipComingPanel"}, size, smallest);
        CheckApartAndOnScreen(widgets, size);
    }
    EXPECT_GE(smallest, kMinTextPixels) << "the smallest text of the game's HUD";
}

TEST_F(HudLayout, TheStartScreenKeepsItsWidgetsApartOnEveryPhoneShape) {
    float smallest = 1e9f;
    for (ScreenSize size : kSizes) {
        SCOPED_TRACE(Name(size));
        Load("Start", size);
        ASSERT_NE(Canvas(), nullptr);
        // Before Play, and while the main scene loads behind the bar.
        for (bool loading : {false, true}) {
            if (loading) {
                Find("Play")->SetActive(false);
                Find("Loading")->SetActive(true);
                world().GetSystem<eng::UiSystem>().UpdateLayout();
            }
            std::vector<Widget> widgets{Of("Title", "title"), Of("Logo", "logo"), Of("SettingsButton", "gear"),
                                        loading ? Of("Loading", "loading bar") : Of("Play", "PLAY")};
            CheckTexts({"Title", "Play", "Loading", "SettingsButton"}, size, smallest);
            CheckApartAndOnScreen(widgets, size);
        }
    }
    EXPECT_GE(smallest, kMinTextPixels) << "the smallest text of the start screen";
}

}  // namespace

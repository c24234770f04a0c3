/*
 * Polls the ad network once a frame and makes the on-screen panel match it. OnFrameBegin advances
 * the network, lets SyncPanel read its state, then delivers the callbacks. SyncPanel builds the
 * panel when an offline ad starts showing, refreshes its texts and close button while it runs, and
 * destroys it once it stops. A press on the close button only tells the network; removing the
 * panel is left to SyncPanel.
 */
#include "platform/ui/AdPanelSystem.h"

#include <cmath>
#include <string>

#include "platform/runtime/World.h"
#include "platform/services/Advertisement.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {

RectTransform* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Text* Label(GameObject* o, float size, Rgba color) {
    auto* t = o->AddComponent<Text>();
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    return t;
}

// Rounds up, so 4.2 reads as 5 and 0 appears only when no time is left.
std::string Seconds(float s) { return std::to_string(static_cast<int>(std::ceil(s))); }

}  // namespace

AdPanelSystem::AdPanelSystem(World& world) : EngineSystem(SystemOrder::AdPanel), world_(world) {}

AdPanelSystem::~AdPanelSystem() = default;

void AdPanelSystem::OnFrameBegin(float dt) {
    AdNetwork& network = Advertisement::network();
    // Unscaled time keeps the countdown moving while game time is paused; a frame that reports
    // none falls back on dt.
    network.Update(world_.time().unscaledDeltaTime > 0 ? world_.time().unscaledDeltaTime : dt);
    SyncPanel();
    // Comes after SyncPanel so listeners find the panel up to date; an ad started by a listener
    // gets its panel on the next frame.
    network.DeliverCallbacks();
}

namespace {
// The installed network when it is an offline one (the built-in one, or a
// test's).
OfflineAdNetwork* Offline() { return dynamic_cast<OfflineAdNetwork*>(&Advertisement::network()); }
}  // namespace

void AdPanelSystem::SyncPanel() {
    OfflineAdNetwork* installed = Offline();
    const bool shown = installed && installed->showing();
    if (!shown) {
        if (GameObject* p = panel_.get()) world_.Destroy(p);
        // Makes panel() return null at once and lets the next ad build a new panel.
        panel_.Reset();
        return;
    }
    OfflineAdNetwork& offline = *installed;
    // BuildPanel sets the three child references used below, so they belong to the current panel.
    if (!panel_) BuildPanel();
    const std::string left = Seconds(offline.secondsLeft());
    if (Text* t = countdown_.get())
        t->text = offline.showingRewarded() ? "Reward in " + left + " s" : "Ad ends in " + left + " s";
    if (Button* b = close_.get()) {
        b->gameObject().SetActive(!offline.showingRewarded());
        b->interactable = offline.canClose();
        if (Text* l = closeLabel_.get())
            l->text = offline.canClose() ? "Close" : "Close in " + Seconds(offline.secondsUntilClosable()) + " s";
    }
}

void AdPanelSystem::BuildPanel() {
    // Needs an offline network installed; SyncPanel has checked that before calling.
    OfflineAdNetwork& offline = *Offline();
    GameObject* root = world_.CreateObject("AdPanel");
    world_.DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = 32000;
    auto* backdrop = root->AddComponent<Image>();
    backdrop->color = {0.05f, 0.07f, 0.12f, 1};

    GameObject* picture = world_.CreateObject("AdImage", root);
    Place(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {600, 600});
    auto* image = picture->AddComponent<Image>();
    image->sprite = "icon_boat";
    image->preserveAspect = true;
    image->raycastTarget = false;

    GameObject* caption = world_.CreateObject("AdCaption", root);
    Place(caption, {0, 1}, {1, 1}, {0, -160}, {0, 120});
    Label(caption, 64, Rgba::white())->text = offline.testMode() ? "Test ad" : "Ad";

    GameObject* countdown = world_.CreateObject("AdCountdown", root);
    Place(countdown, {0, 0}, {1, 0}, {0, 420}, {0, 100});
    countdown_ = Label(countdown, 48, Rgba::white());

    GameObject* close = world_.CreateObject("AdClose", root);
    Place(close, {0.5f, 0}, {0.5f, 0}, {0, 220}, {420, 130});
    close->AddComponent<Image>()->color = {0.95f, 0.95f, 0.95f, 1};
    auto* button = close->AddComponent<Button>();
    // Looks the network up at click time instead of capturing it, so one replaced while the panel
    // is up is not reached through an old pointer.
    button->onClick.Add([] {
        if (OfflineAdNetwork* n = Offline()) n->Close();
    });
    close_ = button;
    GameObject* label = world_.CreateObject("AdCloseLabel", close);
    Place(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    closeLabel_ = Label(label, 44, {0.1f, 0.1f, 0.1f, 1});
    panel_ = root;
}

}  // namespace eng

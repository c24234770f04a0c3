#include "economy/IslandController.h"

#include "core/GameController.h"
#include "core/SavedKeys.h"
#include "core/SoundsContoller.h"
#include "economy/ShopController.h"
#include "movement/RemoteTrigger.h"
#include "platform/services/Haptics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/tween/Tweens.h"

namespace game {

using namespace eng;

namespace {
// How long the reveal camera stays on the grown island before the view goes
// back to the player.
constexpr float kRevealHold = 1.0f;
}  // namespace

void IslandController::DeclareFields(Fields<IslandController>& f) {
    f.Field("gameController", &IslandController::gameController)
        .Field("sounds", &IslandController::sounds)
        .Field("previousIsland", &IslandController::previousIsland)
        .Field("shopController", &IslandController::shopController)
        .Field("unlocked", &IslandController::unlocked)
        .Field("price", &IslandController::price).Range(0, 1000000000)
        .Field("countDownSpeed", &IslandController::countDownSpeed).Range(0.001, 3600)
        .Field("GUI", &IslandController::GUI).Required()
        .Field("trigger", &IslandController::trigger).Required()
        .Field("priceText", &IslandController::priceText)
        .Field("activate", &IslandController::activate)
        .Field("animate", &IslandController::animate)
        .Field("revealCamera", &IslandController::revealCamera)
        .Field("countdownStarted", &IslandController::countdownStarted)
        .Field("priceLeft", &IslandController::priceLeft)
        .Field("ease", &IslandController::ease)
        .Field("generatedID", &IslandController::generatedID)
        .Field("blockID", &IslandController::blockID);
}

// A missing UniqueId component yields an empty id, which SetUpPad refuses.
void IslandController::ReadId() {
    generatedID = GetComponent<UniqueId>();
    blockID = generatedID ? generatedID->uniqueId : std::string();
}

void IslandController::OnFirstFrame() {
    ReadId();
    sounds = SoundsContoller::Instance;
    if (!SetUpPad()) {
        // Without an id the island cannot keep its own progress: it stays as a
        // locked island that takes no payment.
        for (auto& o : activate)
            if (o) o->SetActive(false);
        if (GameObject* pad = GUI.get()) pad->SetActive(false);
        return;
    }
    // Only a purchase made during play raises onUnlocked. A previous island restored as unlocked
    // raises nothing, so CheckPreviousIsland covers that case.
    if (IslandController* previous = previousIsland.get()) previous->onUnlocked.Add(this, &IslandController::ShowPad);
    Initialise();
}

void IslandController::Initialise() {
    ReadId();
    unlocked = SettingsStore::Getbool(SavedKeys::Unlocked(blockID));
    if (unlocked) {
        if (GameObject* pad = GUI.get()) pad->SetActive(false);
        for (auto& o : activate)
            if (o) o->SetActive(true);
        OpenShop();
        // Nothing has to grow on a restored island, as its animate objects keep their designed
        // scale, so the ground can be rebuilt immediately.
        if (GameController* game = gameController.get()) game->UpdateNavmesh();
    } else {
        for (auto& o : activate)
            if (o) o->SetActive(false);
        for (AnimateObject& a : animate) {
            if (!a.obj) continue;
            // The designed scale has to be read before it is zeroed, because ScaleIn uses it as
            // the target. List an object only once: a second entry would read back 0.
            a.scale = a.obj->transform().localScale();
            a.obj->transform().SetLocalScale(Vec3{0, 0, 0});
        }
        RestorePriceLeft();
    }
    if (previousIsland) StartRoutine(CheckPreviousIsland());
    onInited();
}

void IslandController::ShowPad() {
    if (GameObject* pad = GUI.get()) pad->SetActive(true);
}

Routine IslandController::CheckPreviousIsland() {
    // Every island restores its state before the frame ends.
    co_await WaitForEndOfFrame();
    const IslandController* previous = previousIsland.get();
    // Judged only after the wait, since the previous island may restore its flag later in the same
    // frame than this one. The pad stays up only if the previous island is unlocked and this one
    // is not.
    const bool offered = previous && previous->unlocked && !unlocked;
    if (!offered)
        if (GameObject* pad = GUI.get()) pad->SetActive(false);
}

// Runs once per physics step that takes a payment, so the haptic repeats for as long as the player
// is paying.
void IslandController::OnPaidStep() { Haptics::LightImpact(); }

// Every island has restored `unlocked` before the first physics step (the
// first-frame steps all run first), so this holds from the first step on,
// while the pad itself is hidden only at the end of the first frame.
bool IslandController::Offered() const {
    const IslandController* previous = previousIsland.get();
    return !previous || previous->unlocked;
}

// Reached from the pad's physics step when nothing is left to pay. Setting `unlocked` makes the
// later steps return early, so the unlocking is not repeated.
void IslandController::Unlock() {
    ReadId();
    priceLeft = 0;
    unlocked = true;
    SettingsStore::SetBool(SavedKeys::Unlocked(blockID), true);
    if (GameObject* pad = GUI.get()) pad->SetActive(false);
    for (auto& o : activate)
        if (o) o->SetActive(true);
    StartRoutine(ScaleIn());
    if (SoundsContoller* s = sounds.get()) s->PlaySound(Sounds::islandUnlocked);
    Haptics::MediumImpact();
    OpenShop();
    // Raised last, so listeners find the flag set and saved and the shop already opened.
    onUnlocked();
}

Routine IslandController::ScaleIn() {
    // The sequence is made once the frame's other changes are in, so the
    // objects grow from the next frame on.
    co_await WaitForEndOfFrame();
    TweenSequence sequence = Tweens::Sequence();
    sequence.SetTarget(this);
    for (const AnimateObject& a : animate)
        if (GameObject* o = a.obj.get()) sequence.Append(Tweens::ScaleLocal(o->transform(), a.scale, 0.6f).SetEase(ease));
    Ref<GameController> game = gameController;
    sequence.AppendCallback([game] {
        if (GameController* g = game.get()) g->UpdateNavmesh();
    });
    if (GameObject* view = revealCamera.get()) {
        view->SetActive(true);
        Ref<GameObject> shown = revealCamera;
        sequence.AppendInterval(kRevealHold).AppendCallback([shown] {
            if (GameObject* v = shown.get()) v->SetActive(false);
        });
    }
}

void IslandController::OpenShop() {
    if (ShopController* shop = shopController.get()) shop->Init();
}

}  // namespace game

/*
 * Moves one pooled fish along a chain of tweened curves and runs its catch as a countdown. Contact
 * with the range puts the fish on the shared `catcingFishes` list and sets `catching`; OnFrame
 * then drains `currentCatchRate`, OnLateFrame copies the remainder to the widget, and
 * CompleteCatch hands the fish to the range and the spawner. The size of that list limits how many
 * catches TryStartCatch lets run together. Since the object is reused, Init has to clear the catch
 * flags each time it leaves the pool.
 */
#include "fishing/FishController.h"

#include <algorithm>

#include "core/Definations.h"
#include "core/GameController.h"
#include "fishing/BoidController.h"
#include "fishing/FishCathProgress.h"
#include "fishing/FishStates.h"
#include "fishing/FishingRange.h"
#include "fishing/InventoryController.h"
#include "fishing/Utils.h"
#include "platform/physics/Collider.h"
#include "platform/pool/ObjectPool.h"
#include "platform/random/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace game {

using namespace eng;

namespace {
bool Holds(const std::vector<Ref<FishController>>& list, const FishController* fish) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<FishController>& f) { return f.get() == fish; });
}
}  // namespace

void FishController::DeclareFields(Fields<FishController>& f) {
    f.Field("inited", &FishController::inited)
        .Field("name", &FishController::name)
        .Field("defs", &FishController::defs)
        .Field("mainCamera", &FishController::mainCamera)
        .Field("fishingRange", &FishController::fishingRange)
        .Field("gameController", &FishController::gameController)
        .Field("inventory", &FishController::inventory)
        .Field("fishStates", &FishController::fishStates)
        .Field("catching", &FishController::catching)
        .Field("catched", &FishController::catched)
        .Field("catchRate", &FishController::catchRate)
        .Field("currentCatchRate", &FishController::currentCatchRate)
        .Field("fishingSpeed", &FishController::fishingSpeed)
        .Field("boidController", &FishController::boidController)
        .Field("minMoveSpeed", &FishController::minMoveSpeed)
        .Field("maxMoveSpeed", &FishController::maxMoveSpeed)
        .Field("minDistance", &FishController::minDistance)
        .Field("maxDistance", &FishController::maxDistance)
        .Field("currentMoveStep", &FishController::currentMoveStep)
        .Field("progress", &FishController::progress);
}

void FishController::OnEnable() { Init(); }

void FishController::OnFirstFrame() {
    defs = Definations::Instance;
    mainCamera = Camera::main();
    fishingRange = FishingRange::Instance;
    gameController = GameController::Instance;
    inventory = InventoryController::Instance;
    fishStates = FishStates::Instance;
    Init();
    // Comes after Init because the hop starts from the position Init has just set.
    Move();
}

void FishController::Init() {
    catching = false;
    catched = false;
    if (BoidController* spawner = boidController.get()) transform().SetPosition(spawner->GetRandomPosition());
    inited = true;
}

void FishController::Move() {
    const Vec3 start = transform().position();
    const Vec3 end = SelectPosition();
    BoidController* spawner = boidController.get();
    // The two speeds bound a duration, not a velocity: 2 and 5 give a hop of 2 to 5 seconds
    // whatever its length, so longer hops look faster.
    const float duration = spawner ? spawner->randomStream().Range(minMoveSpeed, maxMoveSpeed)
                                   : Random::Range(minMoveSpeed, maxMoveSpeed);
    // Bound to this component, not to the object: disabling the object (on
    // its way into the pool) kills the object's tweens, and the hop chain
    // must outlive that.
    Tweens::Value(currentMoveStep, 1.0f, duration,
                  [this, start, end](float v) {
                      // The control direction is the facing the last update
                      // left, so the curve bends the way the fish looks.
                      const Vec3 direction = transform().forward();
                      const Vec3 p = Utils::GetBezierPosition(start, end, direction, v);
                      transform().SetPosition(p);
                      // The fish faces along the line from the hop's start to its present point,
                      // not along the curve's tangent. That facing is also the control direction
                      // of the next update.
                      const Vec3 chord = p - start;
                      const float length = chord.magnitude();
                      // Near the start of a hop the chord has almost no length, and dividing by it
                      // would give a useless direction.
                      if (length > 0.00001f)
                          transform().SetRotation(Quat::LookRotation(chord / length, Vec3::up()));
                      else
                          transform().SetRotation(Quat::identity());
                  })
        .SetTarget(this)
        .OnComplete([this] {
            // A starting value of 0.4, say, makes only the first hop begin part-way; later hops
            // run the full 0 to 1.
            currentMoveStep = 0;
            Move();
        });
}

Vec3 FishController::SelectPosition() {
    const Vec3 here = transform().position();
    BoidController* spawner = boidController.get();
    if (!spawner) return here;  // no disc to choose from: it stays
    Vec3 candidate = here;
    // Draws until a point fits: with distances 2 to 5, a point 1.4 away is rejected and one 3.1
    // away is taken.
    for (int i = 0; i < kMaxHopDraws; ++i) {
        candidate = spawner->GetRandomPosition();
        const float d = Vec3::Distance(candidate, here);
        if (d >= minDistance && d <= maxDistance) return candidate;
    }
    // The disc may hold no such point at all (minDistance above its
    // diameter, say); drawing on would never end.
    spawner->ReportNoHopTarget(*this, kMaxHopDraws);
    return candidate;
}

void FishController::OnTriggerEnter(Collider& other) { TryStartCatch(other); }
void FishController::OnTriggerStay(Collider& other) { TryStartCatch(other); }

// Runs on Stay as well as Enter, so a refusal is not final: a fish turned away while the inventory
// or the list is full can start once there is room, without leaving the range first.
void FishController::TryStartCatch(Collider& other) {
    if (!other.CompareTag("FishingRange")) return;
    if (!inited) return;
    const InventoryController* inv = inventory.get();
    if (!inv || !inv->CanAdd()) return;
    const FishStates* states = fishStates.get();
    if (!states || !states->GetFishState(name)) return;
    FishingRange* range = fishingRange.get();
    const GameController* game = gameController.get();
    if (!range || !game) return;
    // A fish destroyed mid-catch never reports back; its entry would hold a
    // place for ever.
    std::erase_if(range->catcingFishes, [](const Ref<FishController>& f) { return !f; });
    // With a figure of 2, list sizes 0 and 1 let the fish in and size 2 refuses it. Dead entries
    // must be gone by now or they would count.
    if (!(static_cast<float>(range->catcingFishes.size()) < game->totalSpecs.fishingCount)) return;
    if (catching) return;
    // EndCatch clears `catching` without touching the list, so the flag alone cannot rule out a
    // second entry for the same fish.
    if (Holds(range->catcingFishes, this)) return;

    range->catcingFishes.push_back(this);
    catching = true;
    currentCatchRate = catchRate;
    // Copied once per catch; a later change of the boat's figure affects only catches started
    // after it.
    fishingSpeed = game->totalSpecs.fishingSpeed;
    ShowProgress();
}

void FishController::OnTriggerExit(Collider& other) {
    if (!other.CompareTag("FishingRange")) return;
    LeaveCatch();
}

// Also runs when no catch is under way: the list then has no entry of this fish and HideProgress
// finds no widget to return.
void FishController::LeaveCatch() {
    if (FishingRange* range = fishingRange.get())
        std::erase_if(range->catcingFishes, [&](const Ref<FishController>& f) { return !f || f.get() == this; });
    catching = false;
    HideProgress();
}

// The fish is not put on the range's list, so this catch does not count towards the limit.
void FishController::StartCatch(float speed) {
    fishingSpeed = speed;
    catching = true;
    currentCatchRate = catchRate;
    ShowProgress();
}

void FishController::EndCatch() {
    catching = false;
    HideProgress();
}

void FishController::OnFrame() {
    // CompleteCatch leaves `catching` set, so `catched` is what stops a second completion. With
    // work 10, speed 4 and frames of 0.5 s, each frame takes 2: five frames reach 0 and the sixth
    // completes.
    if (!catching || catched) return;
    // Tested before the subtraction: the catch completes on the frame after
    // the work first reaches 0 (at once when there was none to do).
    if (currentCatchRate > 0)
        currentCatchRate -= Time::deltaTime() * fishingSpeed;
    else
        CompleteCatch();
}

void FishController::CompleteCatch() {
    // Set before the fish is handed over, because the spawner may reissue this object and Init
    // then clears the flag. Setting it afterwards would mark the new fish as caught and OnFrame
    // would skip it.
    catched = true;
    if (FishingRange* range = fishingRange.get())
        range->OnFishCatched(*this);
    else
        world().GetSystem<ObjectPool>().Despawn(&gameObject());
    // May hand this very object out again, re-initialised.
    if (BoidController* spawner = boidController.get()) spawner->OnFishCatched(*this);
    // Init does not touch `progress`, so even if the object has been reissued this still finds the
    // finished catch's widget.
    HideProgress();
}

float FishController::Progress() const {
    // Written as a negated test so that a NaN rate also returns 0 and never reaches the division.
    // Otherwise 6 left of 8 gives 0.75, and a remainder driven below 0 by the last frame clamps to
    // 0.
    if (!(catchRate > 0)) return 0.0f;
    return std::clamp(currentCatchRate / catchRate, 0.0f, 1.0f);
}

void FishController::OnLateFrame() {
    FishCathProgress* widget = progress.get();
    if (!catching || !widget) return;
    // Without a camera the widget stays where it is, but its value is still updated below.
    if (const Camera* camera = mainCamera.get()) {
        const Vec3 screen = camera->WorldToScreenPoint(transform().position());
        if (RectTransform* rect = widget->GetComponent<RectTransform>()) rect->SetScreenPosition({screen.x, screen.y});
    }
    widget->SetValue(Progress());
}

void FishController::ShowProgress() {
    if (FishCathProgress* held = progress.get()) {
        held->Reset();  // a second show keeps the widget it has
        return;
    }
    const Definations* catalogue = defs.get();
    GameObject* templ = catalogue ? catalogue->fishCatchingProgress.get() : nullptr;
    if (!templ) return;
    ObjectPool& pool = world().GetSystem<ObjectPool>();
    GameObject* widget = pool.Spawn(*templ, Vec3{}, Quat::identity(), catalogue->overlaysContainer.get());
    progress = widget->GetComponent<FishCathProgress>();
    // A copy without the component could not be held in `progress`, so HideProgress would never
    // return it; it goes back at once.
    if (!progress) pool.Despawn(widget);
}

void FishController::HideProgress() {
    FishCathProgress* widget = progress.get();
    // Cleared before the widget goes back, so a repeated call finds nothing and the widget is
    // returned only once. The pointer is read first because this empties the reference.
    progress.Reset();
    if (widget) world().GetSystem<ObjectPool>().Despawn(&widget->gameObject());
}

void FishController::OnDisable() { Tweens::Kill(&gameObject()); }

}  // namespace game

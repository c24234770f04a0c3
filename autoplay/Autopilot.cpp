#include "autoplay/Autopilot.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/GameController.h"
#include "economy/IslandController.h"
#include "movement/CharacterController.h"
#include "movement/DockController.h"
#include "movement/RemoteTrigger.h"
#include "movement/ShipController.h"
#include "platform/host/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "platform/ui/AdPanelSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"
#include "shell/MenuController.h"

namespace game {

using eng::Vec2;
using eng::Vec3;
using Kind = AutopilotGoal::Kind;

namespace {

// Waiting at a dock this long without the change of body means the dock's
// volume is off for us (the body never left its surroundings): back off.
constexpr double kDockPatience = 6.0;
constexpr double kBackOffSeconds = 5.0;
// Seconds between two taps; `lastTap_` starts at -10, so a tap at time 0 already passes.
constexpr double kTapInterval = 0.5;
constexpr double kStepInPatience = 3.0;
constexpr double kStepOutSeconds = 1.5;

std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", t);
    return buf;
}

// Distance on the ground plane. Height is left out, so a volume's centre above or below the body
// still counts as near.
float Flat(Vec3 a, Vec3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

// The point `distance` beyond `past` on the line that starts at `from`. With `from` at x = 0,
// `past` at x = 3 and a distance of 12 the result is x = 15. Two points closer than 0.001 give no
// direction, so `from` comes back and nothing is divided by zero.
Vec3 Away(Vec3 from, Vec3 past, float distance) {
    const float d = Flat(from, past);
    if (!(d > 1e-3f)) return from;
    return {past.x + (past.x - from.x) / d * distance, past.y, past.z + (past.z - from.z) / d * distance};
}

// A dock that names no island belongs to none that could be locked, so it counts as in play.
bool InPlay(const DockController& dock) {
    const IslandController* island = dock.islandController.get();
    return !island || island->unlocked;
}

// A null trigger yields the origin, so callers that steer there need a dock from `NearestDock`,
// which has checked the trigger for the side asked for.
Vec3 PositionOf(const eng::Ref<RemoteTrigger>& t) { return t ? t->gameObject().transform().position() : Vec3{}; }

}  // namespace

Autopilot::Autopilot(eng::World& world) : EngineSystem(eng::SystemOrder::Autopilot), world_(world) {}

void Autopilot::OnFrameBegin(float) {
    if (done_) return;
    const double now = world_.time().time;
    if (LoadFailed(now)) return;
    Milestones(now);
    Pictures(now);
    if (seenOnce_ && playSeconds > 0 && now - start_ >= playSeconds) return Finish(now, "its play time is up");
    auto onFoot = [this](Vec3 p) {
        eng::NavMeshSurface* walk = WalkMesh();
        Vec3 nearest;
        return walk && walk->SamplePosition(p, {1.0f, 2.5f, 1.0f}, nearest);
    };
    const AutopilotGoal goal = planner_.Next(world_, onFoot);
    goalWhat_ = goal.what;
    Carry(goal, now);
    if (!done_ && now - lastProgress_ > stallSeconds) Stall(now, goal);
}

double Autopilot::played() const {
    // Zero before the game was seen; after the end the stored length, so the value stops growing
    // while the world's clock runs on.
    if (!seenOnce_) return 0;
    return done_ ? endedAt_ : world_.time().time - start_;
}

// ---- milestones ---------------------------------------------------------------

void Autopilot::Mark(double now, std::string what) {
    eng::Log::Info("autopilot: " + Seconds(now - start_) + " s: " + what);
    if (pictures_[1].due < 0 && what.starts_with("first sale")) pictures_[1].due = now + 2.0;
    if (pictures_[2].due < 0 && (what.starts_with("gate opened") || what.starts_with("island unlocked")))
        pictures_[2].due = now + 1.0;
    milestones_.push_back({now - start_, std::move(what)});
    lastProgress_ = now;
}

void Autopilot::Pictures(double now) {
    if (picturesFolder.empty() || !seenOnce_) return;
    if (pictures_[0].due < 0) pictures_[0].due = start_ + 1.0;
    for (Picture& p : pictures_) {
        if (p.taken || p.due < 0 || now < p.due) continue;
        p.taken = true;
        eng::RenderSystem* render = world_.FindSystem<eng::RenderSystem>();
        if (!render || !render->renderer() || !render->target()) {
            if (!picturesUndrawnSaid_) eng::Log::Warning("autopilot: no pictures: nothing is drawn");
            picturesUndrawnSaid_ = true;
            continue;
        }
        const std::string file = picturesFolder + "/" + p.file;
        // Drawn, and written, in this frame's render phase.
        render->RequestCapture(file);
        eng::Log::Info("autopilot: picture " + file);
    }
}

// An interstitial comes with nearly every sale, so it covers most moments
// worth a picture (the unlocks and the end among them) and would show
// nothing of the game. A pictured frame is drawn without its panel: hidden
// after the frame's input and hooks have run with it in place, shown again
// once the frame is drawn, so the game itself sees no difference.
void Autopilot::OnLateFrame(float) {
    if (picturesFolder.empty()) return;
    eng::RenderSystem* render = world_.FindSystem<eng::RenderSystem>();
    eng::AdPanelSystem* ads = world_.FindSystem<eng::AdPanelSystem>();
    if (!render || !render->capturePending() || !ads) return;
    if (eng::GameObject* panel = ads->panel(); panel && panel->activeSelf()) {
        panel->SetActive(false);
        hiddenAdPanel_ = panel;
    }
}

void Autopilot::OnFrameEnd() {
    if (eng::GameObject* panel = hiddenAdPanel_.get()) panel->SetActive(true);
    hiddenAdPanel_.Reset();
}

void Autopilot::Milestones(double now) {
    AutopilotObservation o = AutopilotPlanner::Observe(world_);
    if (!o.inGame) return;
    // The first observation is only a baseline: what a loaded save already holds is not reported
    // as reached in this run.
    if (!seenOnce_) {
        seenOnce_ = true;
        start_ = now;
        lastProgress_ = now;
        // A fresh game: the shops that open with the scene are its first
        // milestones.
        if (o.tutorialDone == 0)
            for (const std::string& f : o.fishUnlocked) Mark(now, "shop opened: " + f + " may be caught");
        seen_ = std::move(o);
        return;
    }
    // `tutorialDone` is a count, and as steps complete in order it doubles as the index of the
    // next one. Going from 2 to 4 logs steps 2 and 3.
    for (int i = seen_.tutorialDone; i < o.tutorialDone; ++i) Mark(now, "tutorial step " + std::to_string(i) + " done");
    // `Observe` does not fill in `sold`, so it is carried over by hand; otherwise storing the new
    // observation would lose it and a later rise in coins would be logged as the first sale again.
    o.sold = seen_.sold;
    // The first rise in coins from one observation to the next is taken as the sale: from 0 to 12
    // logs 12 coins.
    if (o.coins > seen_.coins && !seen_.sold) {
        o.sold = true;
        Mark(now, "first sale (" + std::to_string(o.coins - seen_.coins) + " coins)");
    }
    for (const std::string& f : o.fishUnlocked)
        if (!seen_.fishUnlocked.count(f)) Mark(now, "shop opened: " + f + " may be caught");
    for (const std::string& i : o.islandsUnlocked)
        if (!seen_.islandsUnlocked.count(i)) Mark(now, "island unlocked: " + i);
    for (const std::string& g : o.gatesOpened)
        if (!seen_.gatesOpened.count(g)) Mark(now, "gate opened: " + g);
    for (const auto& [name, level] : o.upgradeLevels) {
        auto was = seen_.upgradeLevels.find(name);
        // A name not seen before starts at its present level, so nothing is logged for it. A level
        // that went from 1 to 3 between two frames logs 2 and 3.
        for (int l = (was == seen_.upgradeLevels.end() ? level : was->second) + 1; l <= level; ++l)
            Mark(now, "upgrade " + name + " level " + std::to_string(l));
    }
    for (int s = seen_.activeShip + 1; s <= o.activeShip; ++s) Mark(now, "boat " + std::to_string(s) + " bought");
    seen_ = std::move(o);
}

// ---- carrying out a goal ------------------------------------------------------

void Autopilot::Carry(const AutopilotGoal& goal, double now) {
    switch (goal.kind) {
        case Kind::Done:
            Finish(now, "nothing left to buy");
            return;
        case Kind::Wait:
            // `Stick` sends only changes, so a direction sent earlier holds until a zero replaces
            // it.
            Stick({}, now);
            return;
        case Kind::Tap:
            Stick({}, now);
            if (goal.button) Tap(*goal.button, goal.opener.get(), now);
            return;
        case Kind::Walk:
            GoOnFoot(goal.target, now);
            return;
        case Kind::Sail:
            GoAtSea(goal.target, now);
            return;
    }
}

void Autopilot::GoOnFoot(Vec3 target, double now) {
    GameController* gc = GameController::Instance.get();
    // The planner names walking and sailing goals only once the game controller exists, so it is
    // used here without a null test.
    if (gc->playerMode != PlayerModes::Character) {
        GoAshore(target, now);
        return;
    }
    CharacterController* c = CharacterController::Instance.get();
    eng::NavMeshSurface* walk = WalkMesh();
    if (!c || !walk) return Stick({}, now);
    const Vec3 from = c->transform().position();
    // Another island: by boat.
    if (!WalkReachable(*walk, from, target, now)) {
        Board(now);
        return;
    }
    // The character is on the right island, so any wait at a dock is dropped and the next crossing
    // starts its patience afresh.
    dock_.Reset();
    waitingSince_ = -1;
    route_.arriveDistance = 0.3f;
    route_.searchExtents = {1.0f, 2.5f, 1.0f};
    // While stepping out, the side point replaces the target and the arrival test below is left
    // alone.
    if (now < stepOutUntil_) {
        Stick(route_.Steer(*walk, from, stepOutTo_, now), now);
        return;
    }
    Stick(route_.Steer(*walk, from, target, now), now);
    // Shops and pads act when the character steps in: standing on the spot
    // with nothing happening (it was inside already when it became worth
    // it), it steps out and back in.
    if (!route_.arrived()) {
        // Still on the way: the clock is cleared so that time on the spot counts from the next
        // arrival.
        arrivedAt_ = -1;
        return;
    }
    // The clock restarts when the coins change or the target moves by more than 0.5. A pad that is
    // draining coins is therefore not left halfway through the payment.
    if (arrivedAt_ < 0 || gc->totalCoins != arrivedCoins_ || Flat(target, arrivedTarget_) > 0.5f) {
        arrivedAt_ = now;
        arrivedCoins_ = gc->totalCoins;
        arrivedTarget_ = target;
    }
    // Arriving at 10.0 with no change in coins, the character steps out just after 13.0, heads for
    // the side point for 1.5 seconds and then turns back to the target.
    if (now - arrivedAt_ > kStepInPatience) {
        arrivedAt_ = -1;
        stepOutUntil_ = now + kStepOutSeconds;
        // The fallback when no side point is walkable: the character stays on the target until the
        // step-out time has passed.
        stepOutTo_ = target;
        Vec3 nearest;
        // Points four units off on each side are tried in this order, and the first with walkable
        // ground close by is taken.
        for (Vec3 off : {Vec3{4, 0, 0}, Vec3{-4, 0, 0}, Vec3{0, 0, 4}, Vec3{0, 0, -4}})
            if (walk->SamplePosition(target + off, {0.5f, 2.5f, 0.5f}, nearest)) {
                stepOutTo_ = nearest;
                break;
            }
    }
}

void Autopilot::GoAtSea(Vec3 target, double now) {
    GameController* gc = GameController::Instance.get();
    if (gc->playerMode != PlayerModes::Ship) {
        Board(now);
        return;
    }
    // Already in the boat, so the wait for boarding is over; a later docking counts from its own
    // arrival.
    dock_.Reset();
    waitingSince_ = -1;
    ShipController* ship = ShipController::Instance.get();
    eng::NavMeshSurface* sea = SeaMesh();
    if (!ship || !sea) return Stick({}, now);
    // The boat counts as arrived from farther off than the character, and its points are matched
    // to the mesh in a wider box.
    route_.arriveDistance = 1.0f;
    route_.searchExtents = {4.0f, 3.0f, 4.0f};
    Stick(route_.Steer(*sea, ship->transform().position(), target, now), now);
}

bool Autopilot::WalkReachable(eng::NavMeshSurface& walk, Vec3 from, Vec3 target, double now) {
    // The answer is kept for a second as long as the target stays within 0.5 and the mesh is the
    // same build. `from` is not compared, so after a move the old answer can last until that
    // second is up.
    if (now - reachCheckedAt_ < 1.0 && Flat(target, reachTarget_) < 0.5f && walk.buildVersion() == reachVersion_)
        return reachable_;
    std::vector<Vec3> corners;
    const eng::NavMeshPathStatus status = walk.CalculatePath(from, target, {1.0f, 2.5f, 1.0f}, corners);
    // A path cut off short of the target ends on this island's shore.
    reachable_ = status == eng::NavMeshPathStatus::Complete ||
                 (status == eng::NavMeshPathStatus::Partial && !corners.empty() && Flat(corners.back(), target) < 1.5f);
    // Nothing walkable near the target at all (a pad out of reach): walk as
    // near as the mesh allows rather than sail about.
    Vec3 nearest;
    if (!walk.SamplePosition(target, {1.0f, 2.5f, 1.0f}, nearest)) reachable_ = true;
    reachCheckedAt_ = now;
    reachTarget_ = target;
    reachVersion_ = walk.buildVersion();
    return reachable_;
}

// The dock in play nearest to `from`: for boarding, measured to its
// boarding volume; for mooring, to its shore point (docks that lack the
// volume the change of body needs are left out). Null when none is in play.
DockController* Autopilot::NearestDock(Vec3 from, DockSide side) const {
    DockController* nearest = nullptr;
    // Starting from the largest float lets the first usable dock win; with equal distances the
    // dock found first stays.
    float best = std::numeric_limits<float>::max();
    for (DockController* d : world_.FindObjectsOfType<DockController>()) {
        if (!InPlay(*d)) continue;
        Vec3 at;
        if (side == DockSide::Boarding) {
            if (!d->characterTrigger) continue;
            at = PositionOf(d->characterTrigger);
        } else {
            if (!d->shipTrigger || !d->characterPos) continue;
            at = d->characterPos->transform().position();
        }
        if (const float dist = Flat(from, at); dist < best) {
            best = dist;
            nearest = d;
        }
    }
    return nearest;
}

// On foot, to the boarding volume of the nearest dock in play; the boat is
// called there if it is elsewhere.
void Autopilot::Board(double now) {
    CharacterController* c = CharacterController::Instance.get();
    ShipController* ship = ShipController::Instance.get();
    eng::NavMeshSurface* walk = WalkMesh();
    if (!c || !walk) return Stick({}, now);
    const Vec3 from = c->transform().position();
    DockController* nearest = NearestDock(from, DockSide::Boarding);
    // A different dock starts a new wait. With no dock in play this also clears the old one, and
    // the character stands still below.
    if (dock_.get() != nearest) {
        dock_ = nearest;
        waitingSince_ = -1;
    }
    DockController* dock = dock_.get();
    if (!dock) return Stick({}, now);
    const Vec3 boarding = PositionOf(dock->characterTrigger);
    route_.arriveDistance = 0.3f;
    route_.searchExtents = {1.0f, 2.5f, 1.0f};
    // Backing off heads for a point 12 units beyond the shore point, seen from the boarding
    // volume, so that the character leaves the volume and can enter it anew. A dock without a
    // shore point uses the character's own place for the direction.
    if (now < backOffUntil_) {
        const Vec3 ashore = dock->characterPos ? dock->characterPos->transform().position() : from;
        Stick(route_.Steer(*walk, from, Away(boarding, ashore, 12.0f), now), now);
        return;
    }
    const Vec2 stick = route_.Steer(*walk, from, boarding, now);
    Stick(stick, now);
    // `Steer` has to run first, as it is what brings the follower's arrival state up to date for
    // this frame.
    if (!route_.arrived()) return;
    // While the boat is under `isAuto` the clock restarts each frame, so the six seconds of
    // patience begin only when that flag clears.
    if (waitingSince_ < 0 || (ship && ship->isAuto)) waitingSince_ = now;
    if (now - waitingSince_ > kDockPatience) {
        backOffUntil_ = now + kBackOffSeconds;
        // Cleared so that the return to the volume gets a full wait again instead of backing off
        // at once.
        waitingSince_ = -1;
    }
}

// At sea, into the mooring volume of the dock in play nearest to where the
// character is going.
void Autopilot::GoAshore(Vec3 target, double now) {
    ShipController* ship = ShipController::Instance.get();
    eng::NavMeshSurface* sea = SeaMesh();
    if (!ship || !sea) return Stick({}, now);
    const Vec3 from = ship->transform().position();
    // The dock in play whose shore point is nearest to where the character
    // is going (islands lie apart, so that is the island's own dock).
    DockController* nearest = NearestDock(target, DockSide::Mooring);
    if (dock_.get() != nearest) {
        dock_ = nearest;
        waitingSince_ = -1;
    }
    DockController* dock = dock_.get();
    if (!dock) return Stick({}, now);
    const Vec3 mooring = PositionOf(dock->shipTrigger);
    route_.arriveDistance = 0.8f;
    route_.searchExtents = {4.0f, 3.0f, 4.0f};
    // The same retreat as in `Board`, but seaward: 20 units beyond the mooring volume on the line
    // from the shore point.
    if (now < backOffUntil_) {
        const Vec3 ashore = dock->characterPos ? dock->characterPos->transform().position() : mooring;
        Stick(route_.Steer(*sea, from, Away(ashore, mooring, 20.0f), now), now);
        return;
    }
    Stick(route_.Steer(*sea, from, mooring, now), now);
    if (!route_.arrived()) return;
    // The wait starts at the first arrival and is not restarted by `isAuto` as it is when
    // boarding.
    if (waitingSince_ < 0) waitingSince_ = now;
    if (now - waitingSince_ > kDockPatience) {
        backOffUntil_ = now + kBackOffSeconds;
        waitingSince_ = -1;
    }
}

// ---- input --------------------------------------------------------------------

void Autopilot::Stick(Vec2 d, double now) {
    // Changes under 0.02 on both axes are not sent, which keeps the script from filling up while
    // steering straight. Going between zero and non-zero is always sent: from 0.01 to 0 is a tiny
    // change, but without it the body would creep on. The comparison is with the last direction
    // sent, so slow drift adds up until it passes the limit.
    if (stickSent_ && std::fabs(d.x - lastStick_.x) < 0.02f && std::fabs(d.y - lastStick_.y) < 0.02f &&
        ((d.x == 0 && d.y == 0) == (lastStick_.x == 0 && lastStick_.y == 0)))
        return;
    eng::InputScript::Command c;
    c.time = now;
    c.kind = eng::InputScript::Command::Kind::Stick;
    c.point = d;
    world_.GetSystem<eng::InputSystem>().script().Push(std::move(c));
    lastStick_ = d;
    stickSent_ = true;
}

void Autopilot::Tap(eng::GameObject& button, eng::GameObject* opener, double now) {
    // Only a tap that was pushed moves `lastTap_`; a try that found nothing to tap is repeated in
    // the next frame.
    if (now - lastTap_ < kTapInterval) return;
    eng::UiSystem* ui = world_.FindSystem<eng::UiSystem>();
    if (!ui) return;
    const eng::Vec2i v = ui->viewportSize();
    auto centreOf = [&](eng::GameObject& o) -> std::optional<Vec2> {
        std::optional<eng::Rect2D> r = ui->ScreenRectOf(o);
        if (!r) return std::nullopt;
        return Vec2{r->x + r->width * 0.5f, r->y + r->height * 0.5f};
    };
    // A finger lands where the button shows, if nothing covers it.
    auto under = [&](eng::GameObject& o) -> std::optional<Vec2> {
        std::optional<Vec2> c = centreOf(o);
        if (!c) return std::nullopt;
        // The topmost button at the centre must be this very object, or the tap would press
        // whatever lies over it.
        eng::Button* hit = ui->ButtonAt(*c);
        if (!hit || &hit->gameObject() != &o) return std::nullopt;
        return c;
    };
    std::optional<Vec2> at = under(button);
    // A button under a closed panel is reached through the one that opens it.
    if (!at && opener && !centreOf(button)) at = under(*opener);
    // A panel left open over it is closed first, with its button that buys
    // nothing (its close box).
    if (!at)
        if (std::optional<Vec2> c = centreOf(button))
            if (eng::Graphic* cover = ui->Raycast(*c))
                for (eng::Button* b : cover->gameObject().GetComponentsInChildren<eng::Button>()) {
                    // Buttons that spend coins are passed over, so clearing the way never buys
                    // something that was not the goal. The target itself is skipped because it is
                    // already known to be out of reach.
                    if (&b->gameObject() == &button || AutopilotPlanner::Buys(world_, b->gameObject())) continue;
                    // The assignment is intended: the first button that can be reached is kept and
                    // ends the search. The goal's own button is then tapped in a later frame.
                    if ((at = under(b->gameObject()))) break;
                }
    if (!at) return;
    eng::InputScript::Command c;
    c.time = now;
    c.kind = eng::InputScript::Command::Kind::Tap;
    // Tap points are fractions of the viewport: pixel (960, 270) of 1920 by 1080 becomes (0.5,
    // 0.25).
    c.point = {at->x / static_cast<float>(v.x), at->y / static_cast<float>(v.y)};
    world_.GetSystem<eng::InputSystem>().script().Push(std::move(c));
    lastTap_ = now;
}

// ---- meshes -------------------------------------------------------------------

eng::NavMeshSurface* Autopilot::SeaMesh() {
    GameController* gc = GameController::Instance.get();
    return gc ? gc->navSurface.get() : nullptr;
}

// The character's ground as a navigation mesh of its own, rebuilt when the
// ground changes (an island comes into play). Its object stays inactive, so
// no agent of the game ever plans on it.
eng::NavMeshSurface* Autopilot::WalkMesh() {
    CharacterController* c = CharacterController::Instance.get();
    if (!c) return nullptr;
    int layer = -1;
    // Only the lowest layer in the character's ground mask is used; an empty mask leaves `layer`
    // at -1 and gives no mesh.
    for (int l = 0; l < eng::LayerMask::kLayerCount; ++l)
        if (c->areaRayLayers.Contains(l)) {
            layer = l;
            break;
        }
    if (layer < 0) return nullptr;
    if (!walkMesh_) {
        eng::GameObject* o = world_.CreateObject("Autopilot Walk Mesh");
        o->SetActive(false);
        eng::NavMeshSurface* s = o->AddComponent<eng::NavMeshSurface>();
        s->walkableLayer = layer;
        s->agentRadius = 0.3f;
        s->agentHeight = 1.8f;
        s->agentMaxClimb = 0.5f;
        s->cellSize = 0.15f;
        s->cellHeight = 0.1f;
        walkObject_ = o;
        walkMesh_ = s;
        walkGround_ = 0;
    }
    size_t ground = 0;
    // The number of enabled boxes on the layer stands for the state of the ground: going from 12
    // to 15 rebuilds, an equal number keeps the mesh.
    for (eng::NavMeshObstacle* o : world_.FindObjectsOfType<eng::NavMeshObstacle>())
        if (o->enabled() && o->gameObject().layer == layer) ++ground;
    // A mesh without data is built again on each call, so ground that appears late is still picked
    // up.
    if (ground != walkGround_ || !walkMesh_->hasData()) {
        walkGround_ = ground;
        walkMesh_->BuildNavMesh();
        // Corners planned on the old mesh no longer hold, so the route is dropped and planned
        // afresh.
        route_.Reset();
    }
    return walkMesh_->hasData() ? walkMesh_.get() : nullptr;
}

// ---- ending -------------------------------------------------------------------

std::string Autopilot::Where() const {
    GameController* gc = GameController::Instance.get();
    if (!gc) return "in the start scene";
    const bool atSea = gc->playerMode == PlayerModes::Ship;
    // The casts give both branches one type, which the conditional operator needs.
    eng::Component* body = atSea ? static_cast<eng::Component*>(ShipController::Instance.get())
                                 : static_cast<eng::Component*>(CharacterController::Instance.get());
    if (!body) return atSea ? "at sea" : "on foot";
    const Vec3 p = body->transform().position();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at (%.1f, %.1f)", atSea ? "at sea" : "on foot", p.x, p.z);
    return buf;
}

void Autopilot::Finish(double now, const char* why) {
    // The stick is released first, as no later frame will send another command.
    Stick({}, now);
    eng::Log::Info("autopilot: finished at " + Seconds(now - start_) + " s of game time, " +
                   std::to_string(milestones_.size()) + " milestones: " + why);
    done_ = true;
    finished_ = true;
    // Freezes what `played()` returns.
    endedAt_ = now - start_;
    eng::Application::Quit(0);
}

bool Autopilot::LoadFailed(double now) {
    for (const MenuController* menu : world_.FindObjectsOfType<MenuController>()) {
        if (menu->loadError().empty()) continue;
        Stick({}, now);
        // Pressing PLAY again would only fail again: the file is broken.
        eng::Log::Error("autopilot: the game could not be loaded, the run ends: " + menu->loadError());
        endedAt_ = played();
        done_ = true;
        loadFailed_ = true;
        eng::Application::Quit(kLoadFailedExitCode);
        return true;
    }
    return false;
}

// Leaves `finished_` false, which is how `stalled()` tells this ending from a good one.
void Autopilot::Stall(double now, const AutopilotGoal& goal) {
    Stick({}, now);
    std::string route;
    // Only these two goals steer. The distance is that of the leg steered last, which may lead to
    // a dock rather than to the goal itself.
    if (goal.kind == Kind::Walk || goal.kind == Kind::Sail) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " (%.1f from its target", route_.remaining());
        route = buf;
        if (route_.status() == eng::NavMeshPathStatus::Partial) route += ", which the route cannot reach";
        if (route_.status() == eng::NavMeshPathStatus::Invalid) route += ", with no route there";
        route += ")";
    }
    eng::Log::Error("autopilot: stalled at " + Seconds(now - start_) + " s: no progress for " + Seconds(now - lastProgress_) +
                    " s of game time, " + Where() + ", goal: " + goal.what + route);
    done_ = true;
    endedAt_ = now - start_;
    eng::Application::Quit(kStallExitCode);
}

}  // namespace game

#pragma once
// One fish of the older generation. It wanders by endless curved hops
// between random points of its spawner's disc, and is caught over time
// while it stays inside the older fishing range (FishingRange): a catch
// runs down `catchRate` work at the boat's fishing-speed figure, shown by a
// pooled progress widget over the fish, and at most the boat's
// fishing-count figure of fish are under catch at once.
//
// Hooks:
//  OnEnable         Init(): not catching, not caught, a new random place in
//                   the disc (once the spawner is known). Runs every time
//                   the fish comes out of the pool.
//  OnFirstFrame     resolves the singletons and the main camera, Init()
//                   again (the spawner is known by now), and starts the hop
//                   chain, which then runs for the whole life of the object,
//                   also while it waits in the pool.
//  OnTriggerEnter/Stay  with the "FishingRange" volume: starts a catch when
//                   the fish is inited, the inventory has room, its type is
//                   unlocked, fewer catches run than the fishing-count figure
//                   and this one is not running yet.
//  OnTriggerExit    from the "FishingRange" volume: the catch is dropped; a
//                   new one starts again from the full `catchRate`.
//  OnFrame          runs the catch down; completes it on the frame after the
//                   work first reaches 0 or below.
//  OnLateFrame      places the widget at the fish's screen point and shows
//                   the fraction of work left.
//  OnDisable        cancels every tween bound to the fish object (not the
//                   hop chain, which is bound to this component).
//
// Completing a catch: the range drops the fish from its lists and returns it
// to the pool; the spawner adds one of the type to the inventory and tops
// up, which may hand out this very object again (re-initialised at once);
// then the widget goes back to the pool.
//
// The template is tagged "Fish" and carries a trigger volume; the spawner
// sets `boidController` and `name`.
#include <string>

#include "platform/camera/Camera.h"
#include "platform/math/Vec3.h"
#include "platform/runtime/Component.h"

namespace game {

class BoidController;
class Definations;
class FishCathProgress;
class FishStates;
class FishingRange;
class GameController;
class InventoryController;

class FishController : public eng::Component {
    ENG_COMPONENT(FishController)
public:
    // Draws of a hop target before the fish gives up on its distances.
    static constexpr int kMaxHopDraws = 256;

    bool inited = false;  // contacts are ignored before
    std::string name;     // fish type; set by the spawner
    eng::Ref<Definations> defs;
    eng::Ref<eng::Camera> mainCamera;
    eng::Ref<FishingRange> fishingRange;
    eng::Ref<GameController> gameController;
    eng::Ref<InventoryController> inventory;
    eng::Ref<FishStates> fishStates;
    bool catching = false;
    bool catched = false;
    float catchRate = 0;         // catch work the fish needs
    float currentCatchRate = 0;  // catch work still needed
    float fishingSpeed = 0;      // work per second, taken when a catch starts
    eng::Ref<BoidController> boidController;  // set by the spawner
    float minMoveSpeed = 0;  // seconds, shortest hop
    float maxMoveSpeed = 0;  // seconds, longest hop
    float minDistance = 0;   // shortest hop length
    float maxDistance = 0;   // longest hop length
    float currentMoveStep = 0;  // where a hop's parameter starts
    eng::Ref<FishCathProgress> progress;  // the widget while one is held

    static void DeclareFields(eng::Fields<FishController>& f);

    // A catch at `speed` without the range's checks and list (no caller in
    // the game).
    void StartCatch(float speed);
    // Stops the catch and gives the widget back (no caller in the game).
    void EndCatch();
    // Not catching, not caught, at a random point of the spawner's disc.
    void Init();

    // The fraction of catch work left, in [0, 1]; 0 for a fish that needs
    // no work (catchRate 0 or less).
    float Progress() const;

protected:
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    // One hop from where the fish is to a new target; the next hop starts
    // when it ends.
    void Move();
    // A point of the disc between minDistance and maxDistance from the
    // fish; after kMaxHopDraws misses, the last point drawn (reported once
    // per spawner).
    eng::Vec3 SelectPosition();
    void TryStartCatch(eng::Collider& other);
    void LeaveCatch();
    void CompleteCatch();
    void ShowProgress();
    void HideProgress();
};

}  // namespace game

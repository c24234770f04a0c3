#pragma once
// The older fish spawner: keeps `maxFishCount` single fish of one type
// alive inside a flat disc of `radius` around itself. The fish (each a
// FishController, taken from the object pool as children of the spawner)
// hop between random points of the disc; when one is caught the spawner
// adds one of its type to the inventory and takes a new fish from the pool
// at once.
//
// Hooks:
//  OnCreate      seeds its random stream.
//  OnFirstFrame  resolves the inventory, then fills its count (Spawn).
//
// The spawner and its fish draw from a random stream of their own (seeded
// from the run's seed, its name and place): they draw at every hop, all game
// long, and would otherwise shift every other random draw of the game.
//
// A spawner whose record has no fish template, or whose template carries no
// FishController, reports it once and spawns nothing: there is nothing it
// could fill its count with.
#include <vector>

#include "core/Fish.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"
#include "platform/random/RandomStream.h"
#include "platform/runtime/Component.h"

namespace game {

class Definations;
class FishController;
class InventoryController;

class BoidController : public eng::Component {
    ENG_COMPONENT(BoidController)
public:
    eng::Ref<Definations> defs;  // a scene reference nothing reads
    eng::Ref<InventoryController> inventory;
    float radius = 0;        // of the horizontal disc the fish move in
    eng::Rgba fieldColor{};  // the disc's colour in editor drawings
    Fish fish;               // the type: `name` and `fishTemplate`
    int maxFishCount = 0;  // at most 1000 in a scene file
    std::vector<eng::Ref<FishController>> fishes;  // the live fish

    static void DeclareFields(eng::Fields<BoidController>& f);

    // A uniform point of the disc, at the spawner's height.
    eng::Vec3 GetRandomPosition();
    // The draws of the spawner and its fish.
    eng::RandomStream& randomStream() { return random_; }
    // Drops the fish, adds one of the type to the inventory, tops up.
    void OnFishCatched(FishController& caught);
    // Takes fish from the pool until `maxFishCount` are alive.
    void Spawn();

    // One warning per spawner when a fish found no hop target within its
    // distances (see FishController); later misses stay quiet.
    void ReportNoHopTarget(const FishController& fish, int draws);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    eng::RandomStream random_;
    bool reportedTemplate_ = false;
    bool reportedHopTarget_ = false;
};

}  // namespace game

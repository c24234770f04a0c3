/*
 * Fills a list with pooled copies of one fish template and refills it whenever a fish is caught.
 * Control returns here from the fish themselves: a completed catch calls OnFishCatched, which
 * unlists the fish, credits the inventory and calls Spawn again. The fish also draw their places
 * and hop times from this spawner's random stream, so OnCreate has to seed it before any of them
 * draws.
 */
#include "fishing/BoidController.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/Definations.h"
#include "fishing/FishController.h"
#include "fishing/InventoryController.h"
#include "platform/log/Log.h"
#include "platform/pool/ObjectPool.h"
#include "platform/random/Random.h"
#include "platform/runtime/World.h"
#include "platform/ui/NumberFormat.h"

namespace game {

using namespace eng;

void BoidController::DeclareFields(Fields<BoidController>& f) {
    f.Field("defs", &BoidController::defs)
        .Field("inventory", &BoidController::inventory)
        .Field("radius", &BoidController::radius)
        .Field("fieldColor", &BoidController::fieldColor)
        .Field("fish", &BoidController::fish)
        .Field("maxFishCount", &BoidController::maxFishCount).Range(0, 1000)
        .Field("fishes", &BoidController::fishes);
}

void BoidController::OnCreate() {
    // FNV-1a over the name and the place: spawners of one scene draw apart.
    uint32_t salt = 2166136261u;
    // The product is meant to wrap modulo 2^32; unsigned arithmetic makes that well defined.
    const auto mix = [&](uint8_t byte) { salt = (salt ^ byte) * 16777619u; };
    for (const char c : gameObject().name) mix(static_cast<uint8_t>(c));
    const Vec3 here = transform().position();
    for (const float v : {here.x, here.y, here.z}) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Shifting takes the low byte first (k = 1 gives bits 8 to 15), so the salt does not
        // depend on the machine's byte order.
        for (int k = 0; k < 4; ++k) mix(static_cast<uint8_t>(bits >> (8 * k)));
    }
    random_.Seed(Random::StreamSeed(salt));
}

void BoidController::OnFirstFrame() {
    inventory = InventoryController::Instance;
    Spawn();
}

Vec3 BoidController::GetRandomPosition() {
    const Vec2 p = random_.insideUnitCircle();
    const Vec3 here = transform().position();
    // The circle's y becomes world z. With radius 10, a draw of (0.5, -0.2) lands 5 along x and -2
    // along z from the spawner.
    return {here.x + p.x * radius, here.y, here.z + p.y * radius};
}

void BoidController::Spawn() {
    GameObject* templ = fish.fishTemplate.get();
    if (!templ) {
        if (!reportedTemplate_)
            Log::Error("Older fish spawner '" + gameObject().name + "' (fish '" + fish.name +
                       "') has no fish template; it spawns no fish");
        reportedTemplate_ = true;
        return;
    }
    // A fish destroyed with its scene part leaves an empty entry that would
    // hold its place for ever.
    std::erase_if(fishes, [](const Ref<FishController>& f) { return !f; });
    ObjectPool& pool = world().GetSystem<ObjectPool>();
    // The size is cast to int so that a count of zero or less ends the loop at once instead of
    // comparing as a huge unsigned number.
    while (static_cast<int>(fishes.size()) < maxFishCount) {
        GameObject* copy = pool.Spawn(*templ, Vec3{}, Quat::identity(), &gameObject());
        FishController* spawned = copy->GetComponent<FishController>();
        if (!spawned) {
            pool.Despawn(copy);
            if (!reportedTemplate_)
                Log::Error("Older fish spawner '" + gameObject().name + "': the fish template '" + templ->name +
                           "' has no FishController; it spawns no fish");
            reportedTemplate_ = true;
            return;
        }
        // Set only after the pool has returned the copy, so an Init run while a new copy is being
        // enabled cannot count on them; the fish's OnFirstFrame runs Init again.
        spawned->boidController = this;
        spawned->name = fish.name;
        fishes.push_back(spawned);
    }
}

void BoidController::OnFishCatched(FishController& caught) {
    // Has to come before Spawn: with 5 of 5 listed the loop there would add nothing, with 4 it
    // adds the replacement.
    std::erase_if(fishes, [&](const Ref<FishController>& f) { return !f || f.get() == &caught; });
    if (InventoryController* inv = inventory.get()) inv->AddItem(fish.name, 1);
    Spawn();
}

// The parameter hides the spawner's own `fish` record, so the distances logged are those of the
// calling fish.
void BoidController::ReportNoHopTarget(const FishController& fish, int draws) {
    if (reportedHopTarget_) return;
    reportedHopTarget_ = true;
    Log::Warning("Older fish spawner '" + gameObject().name + "': no point of its disc (radius " +
                 NumberFormat::FormatFloat(radius) + ") lay between minDistance " +
                 NumberFormat::FormatFloat(fish.minDistance) + " and maxDistance " +
                 NumberFormat::FormatFloat(fish.maxDistance) + " of a fish in " + std::to_string(draws) +
                 " draws; its fish hop to the last point drawn instead");
}

}  // namespace game

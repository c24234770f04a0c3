/*
 * Builds a school of fish, then each frame moves its anchor, steps the fish and passes the result
 * on for display. Init settles the computation mode and the anchor first, because the worker, the
 * buffers and the fish positions depend on them. StepParams gathers fields, obstacle records and
 * live predators into one set of inputs for the main-thread step or the worker, while GPU mode
 * goes through RunKernel. In the CPU modes OnFrame copies fishesData into fishBuffer whenever that
 * buffer is valid. ClearAll undoes the build, both at destruction and before a changed fish count
 * is applied.
 */
#include "school/ShoalwiseController.h"

// Set-up, re-creation and clear, the obstacle records, the anchor's path, the
// CPU step's inputs and the frame driver. The GPU buffers and the kernel's
// dispatch are in ShoalwiseControllerGpu.cpp, placing and drawing the fish in
// ShoalwiseControllerDraw.cpp.

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/log/Log.h"
#include "platform/math/Vec4.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/threads/Threads.h"
#include "school/FlockMath.h"
#include "school/FlockWorkerState.h"
#include "school/ThreadManager.h"

namespace game {

using eng::Vec3;
using FlockMath::Clamp01;

ShoalwiseController::ShoalwiseController() = default;

ShoalwiseController::~ShoalwiseController() {
    // A school destroyed without its destroy hook (its world torn down mid
    // frame) still ends its worker.
    if (threadProcess) threadProcess->Stop();
}

// ---------------------------------------------------------------- set-up

void ShoalwiseController::OnCreate() {
    if (autoStart) Init();
}

void ShoalwiseController::OnDestroy() { ClearAll(); }

void ShoalwiseController::Init() {
    groupAnchor = transform().position();
    myTransform = &gameObject();
    // Almost zero, so at first the fish take next to no neighbours into account; OnFrame then
    // ramps the radius up to neighbourDistance.
    _neighbourDistance = 0.00001f;
    refreshFishCounter.Start(0.6f);
    refreshCollisionCounter.Start(0.3f);
    refreshPredatorsCounter.Start(0.1f);

    // This has to be settled before InitializeFishes, which creates a worker for any school still
    // in this mode.
    if (computationMode == FlockComputationMode::CPU_AND_ONE_THREAD && !eng::Threads::Available()) {
        // One line for the run, however many schools ask for the worker.
        static bool told = false;
        if (!told)
            eng::Log::Info("schools set to the background worker step on the main thread (CPU mode): "
                           "this build runs no threads");
        told = true;
        computationMode = FlockComputationMode::CPU;
    }
    // PrepareCompute may turn the school to CPU mode, so every later test of computationMode, here
    // and in the methods called below, must come after it.
    if (computationMode == FlockComputationMode::GPU) PrepareCompute();

    eng::RenderSystem* render = world().FindSystem<eng::RenderSystem>();
    if (followTarget) {
        if (target) groupAnchor = target->transform().position();
    } else {
        // The anchor starts on the first path point; with an empty path it keeps the school's own
        // position set above.
        GeneratePath();
        if (!targetPositions.empty()) groupAnchor = targetPositions[0];
    }
    InitializeFishes();
    // Must run before CreateFishData, which takes collisionDataLength from the size of the array
    // filled here.
    UpdateCollisionData();
    if (renderingMode == FlockRenderingMode::INSTANCING) PrepareInstancedDraw(render);
    CreateFishData();
    initialized_ = true;

    // Any inputs CreateFishData has already published to a worker hold no predators, as the list
    // is filled only here; OnFrame publishes again with them. The reserve covers one record for
    // each predator, the most StepParams adds.
    predators.clear();
    for (FlockPredator* p : world().FindObjectsOfType<FlockPredator>()) predators.emplace_back(p);
    livePredators_.reserve(predators.size());
    if (computationMode == FlockComputationMode::GPU) MakePredatorBuffer();
}

// Taking both counts from fishesCount is what ends a re-creation: while oldFishesCount differs,
// OnFrame rebuilds the school each time its counter has ended. The worker made here has no records
// until CreateFishData seeds it.
void ShoalwiseController::InitializeFishes() {
    currentFishesCount = fishesCount;
    oldFishesCount = fishesCount;
    if (computationMode == FlockComputationMode::CPU_AND_ONE_THREAD) {
        worker_ = std::make_shared<FlockWorkerState>();
        // The loop holds the state, not the school: a pass under way when the
        // school goes finishes on its own copy.
        threadProcess = Shoalwise::ThreadManager::DoTask([state = worker_] {
            try {
                state->Pass();
            } catch (...) {
                // A failing pass ends quietly; the next one starts over.
            }
        });
    }
    if (renderingMode == FlockRenderingMode::INSTANCING) MakeDrawArguments();
}

void ShoalwiseController::CreateFishData() {
    if (initialized_) {
        oldPositions.clear();
        for (const FishData& f : fishesData) oldPositions.push_back(f.position);
    }
    // A negative count gives an empty school. fishesTransforms is sized like fishesData, so index
    // j means the same fish in both; without a template its slots stay empty.
    const int count = std::max(currentFishesCount, 0);
    const bool objects = renderingMode != FlockRenderingMode::INSTANCING;
    fishesData.assign(static_cast<size_t>(count), FishData{});
    if (objects) fishesTransforms.assign(static_cast<size_t>(count), {});
    for (int j = 0; j < count; ++j) {
        FishData f = CreateBehaviour();
        f.speed_offset = eng::Random::value() * 10;
        if (initialized_ && static_cast<size_t>(j) < oldPositions.size()) f.position = oldPositions[static_cast<size_t>(j)];
        fishesData[static_cast<size_t>(j)] = f;
        if (objects && gfxProfile && gfxProfile->objectTemplate) {
            eng::GameObject* fish =
                world().Instantiate(*gfxProfile->objectTemplate, f.position, eng::Quat::identity(), nullptr);
            fishesTransforms[static_cast<size_t>(j)] = fish;
            fish->transform().SetLocalScale({f.scale, f.scale, f.scale});
        }
    }
    topSpeed_ = 0;
    for (const FishData& f : fishesData) topSpeed_ = std::max(topSpeed_, std::fabs(f.speed));
    // With no colliders the array still holds one zeroed record, but the length of 0 keeps the
    // step from testing it. Counted, it would act as a box of no size at the origin.
    if (colliders.empty()) collisionData.assign(1, CollisionArea{});
    collisionDataLength = colliders.empty() ? 0 : static_cast<int>(collisionData.size());

    MakeFishBuffer(count);
    if (worker_) {
        // The worker steps its own copy, so it needs the new records as well as inputs. During
        // Init stepDeltaTime is still 0, so these first inputs give a pass no time to move the
        // fish; OnFrame publishes real frame times.
        worker_->Seed(fishesData);
        worker_->Publish(StepParams());
    }
}

FishData ShoalwiseController::CreateBehaviour() {
    FishData f;
    Vec3 p = groupAnchor + eng::Random::insideUnitSphere() * spawnRadius;
    // Turns only 0.3 of the way from the school's rotation to a random one, so the starting
    // headings spread around a shared direction.
    eng::Quat r = eng::Quat::Slerp(transform().rotation(), eng::Random::rotationUniform(), 0.3f);
    // The plane is the world's y = 0 or z = 0, whatever the school's own height or depth, which
    // matches the plane the step puts each position back on.
    if (FishMovementAxis == game::FishMovementAxis::XZ) {
        p.y = 0;
        r.y = 0;
    } else if (FishMovementAxis == game::FishMovementAxis::XY) {
        p.z = 0;
        r.z = 0;
    }
    // The angles serve as a starting direction only in the turn, where the step normalises the old
    // velocity; speed is kept apart in f.speed.
    f.velocity = r.eulerAngles();
    f.speed = eng::Random::Range(speed.x, speed.y);
    f.rot_speed = eng::Random::Range(rotation.x, rotation.y);
    f.scale = eng::Random::Range(scale.x, scale.y);
    f.speed_offset = 0;
    f.position = p;
    return f;
}

void ShoalwiseController::GeneratePath() {
    const int n = eng::Random::Range(targetPointsAmount.x, targetPointsAmount.y);
    targetPositions.clear();
    for (int i = 0; i < n; ++i) targetPositions.push_back(RandomPos());
    currentTargetPosIndex = 0;
}

// The volume ignores the school's rotation. With the centre at x = 10 and a width of 25, x is
// drawn between -2.5 and 22.5.
Vec3 ShoalwiseController::RandomPos() const {
    const Vec3 c = transform().position();
    const float x = eng::Random::Range(c.x - swimmingAreaWidth / 2, c.x + swimmingAreaWidth / 2);
    const float y = eng::Random::Range(c.y - swimmingAreaHeight / 2, c.y + swimmingAreaHeight / 2);
    const float z = eng::Random::Range(c.z - swimmingAreaDepth / 2, c.z + swimmingAreaDepth / 2);
    return {x, y, z};
}

void ShoalwiseController::SetGroupPosition(Vec3 at) {
    groupAnchor = at;
    // Reads the buffer back first, since a kernel may have moved the fish on since fishesData was
    // last filled. Only positions are replaced, so velocities and the other values survive the
    // upload below.
    if (fishBuffer.IsValid()) (void)fishBuffer.GetData(std::span<FishData>(fishesData));
    for (FishData& f : fishesData) f.position = groupAnchor + eng::Random::insideUnitSphere() * spawnRadius;
    if (fishBuffer.IsValid()) (void)fishBuffer.SetData(std::span<const FishData>(fishesData));
    // Without a new seed the worker would go on from its old positions, and the next Take would
    // bring them back.
    if (worker_) worker_->Seed(fishesData);
}

void ShoalwiseController::ClearAll() {
    // The worker is ended before its state and the records are dropped. Resetting the pointer also
    // leaves the destructor nothing to stop.
    if (threadProcess) {
        Shoalwise::ThreadManager::EndTask(threadProcess);
        threadProcess.reset();
    }
    worker_.reset();
    fishesData.clear();
    // The clearing dispatch has to come before ReleaseBuffers, while the buffers still exist.
    ClearKernel();
    if (renderingMode == FlockRenderingMode::INSTANCING) {
        if (_fishInstancedMaterial && fishBuffer.IsValid()) _fishInstancedMaterial->SetBuffer("fishBuffer", fishBuffer);
    } else {
        for (const eng::Ref<eng::GameObject>& fish : fishesTransforms)
            if (eng::GameObject* o = fish.get()) {
                // Hidden at once, because the destruction itself is delayed by 0.3 s and
                // replacement fish may already be in the scene.
                o->SetActive(false);
                world().Destroy(o, 0.3f);
            }
        fishesTransforms.clear();
    }
    ReleaseBuffers();
}

// ---------------------------------------------------------------- obstacles

CollisionArea ShoalwiseController::ObstacleOf(const eng::Collider& collider) const {
    const eng::Transform& t = collider.transform();
    const Vec3 s = t.localScale();
    CollisionArea area{};
    if (const auto* box = dynamic_cast<const eng::BoxCollider*>(&collider)) {
        const Vec3 size{colliderSizeOffset + s.x * box->size.x, colliderSizeOffset + s.y * box->size.y,
                        colliderSizeOffset + s.z * box->size.z};
        // A box is stored by its lowest corner and full size, as the step tests position to
        // position + size. A collider at x = 10 with scale 2, size 3 and offset 1 gets size 7 and
        // corner 6.5, so it spans 6.5 to 13.5. Rotation is not read.
        area.position = t.position() - size * 0.5f;
        area.size = size;
        area.type = 0;
    } else if (const auto* sphere = dynamic_cast<const eng::SphereCollider*>(&collider)) {
        area.position = t.position();
        // The step reads a sphere's radius from size.x alone, so only the x scale counts.
        area.size = {s.x * sphere->radius, 0, 0};
        area.type = 1;
    }
    return area;
}

void ShoalwiseController::UpdateCollisionData() {
    if (!colliders.empty()) {
        if (collisionData.size() != colliders.size()) collisionData.assign(colliders.size(), CollisionArea{});
        for (size_t i = 0; i < colliders.size(); ++i) {
            const eng::Collider* c = colliders[i].get();
            if (!c) {
                eng::Log::Error("One of the Colliders is null!");
                colliders.clear();
                return;
            }
            collisionData[i] = ObstacleOf(*c);
        }
    }
    if (computationMode == FlockComputationMode::GPU) {
        if (colliders.empty()) collisionData.assign(1, CollisionArea{});
        MakeCollisionBuffer();
        collisionDataLength = colliders.empty() ? 0 : static_cast<int>(collisionData.size());
    }
}

// ---------------------------------------------------------------- anchor

void ShoalwiseController::UpdateGroupAnchor() {
    const Vec3 c = transform().position();
    const float delta = eng::Time::deltaTime();
    // The centre is the fallback: the anchor goes there when the target is gone or there is no
    // path.
    Vec3 g = c;
    if (followTarget) {
        if (const eng::GameObject* t = target.get())
            g = groupAnchor + (t->transform().position() - groupAnchor) * delta * groupAreaSpeed;
    } else if (!targetPositions.empty()) {
        // A point counts as reached within 1 unit, since the easing below only closes part of the
        // gap each frame. After the last point the path is either drawn anew or the anchor stays
        // with that point.
        if (VecMag(groupAnchor - targetPositions[static_cast<size_t>(currentTargetPosIndex)]) < 1) {
            ++currentTargetPosIndex;
            if (currentTargetPosIndex >= static_cast<int>(targetPositions.size())) {
                if (recalculatePoints) GeneratePath();
                else currentTargetPosIndex = static_cast<int>(targetPositions.size()) - 1;
            }
        }
        // Moves by a share of the remaining gap: with a frame of 0.02 s, a speed of 0.8 and a gap
        // of 10, the step is 0.16.
        g = groupAnchor + (targetPositions[static_cast<size_t>(currentTargetPosIndex)] - groupAnchor) * delta *
                              groupAreaSpeed;
    }
    // Applied to every case, so a target outside the volume, or a position given to
    // SetGroupPosition, cannot hold the anchor outside it.
    groupAnchor = {eng::MathUtil::Clamp(g.x, c.x - swimmingAreaWidth / 2, c.x + swimmingAreaWidth / 2),
                   eng::MathUtil::Clamp(g.y, c.y - swimmingAreaHeight / 2, c.y + swimmingAreaHeight / 2),
                   eng::MathUtil::Clamp(g.z, c.z - swimmingAreaDepth / 2, c.z + swimmingAreaDepth / 2)};
}

// ---------------------------------------------------------------- the step

Vec3 ShoalwiseController::Flee(const FishData& data, Vec3 positionToEvade) const {
    return FlockMath::Normalize(data.position - positionToEvade) * data.speed - data.velocity;
}

Vec3 ShoalwiseController::Evade(const FishData& data, Vec3 positionToEvade, Vec3 vel) const {
    // The time the fish needs to reach the threat, so data.speed must not be zero. At distance 10
    // and speed 5 it is 2 s, and a threat moving at 1 unit per second is fled from 2 units further
    // on.
    const float ahead = VecMag(positionToEvade - data.position) / data.speed;
    return Flee(data, positionToEvade + vel * ahead);
}

Vec3 ShoalwiseController::GetSeparationVector(Vec3 diff, float len) const {
    // The push fades with distance: with neighbourDistance 4 its length is 0.75 at len 1, 0.5 at
    // len 2 and 0 from 4 on. len must not be zero.
    return diff * Clamp01(1.0f - len / neighbourDistance) / len;
}

float ShoalwiseController::VecMag(Vec3 v) { return FlockMath::Length(v); }

FlockStepParams ShoalwiseController::StepParams() {
    // Predators are read here, on the main thread; one destroyed since set-up
    // is left out.
    livePredators_.clear();
    for (const eng::Ref<FlockPredator>& p : predators)
        if (const FlockPredator* live = p.get()) livePredators_.push_back({live->transform().position(), live->fleeRadius});
    FlockStepParams s;
    s.count = currentFishesCount;
    s.obstacles = collisionData;
    s.obstacleCount = collisionDataLength;
    s.groupAnchor = groupAnchor;
    // Two distances go in: the ramped one decides who counts as a neighbour, the full one sets how
    // separation fades.
    s.neighbourRadius = _neighbourDistance;
    s.neighbourDistance = neighbourDistance;
    s.lookAheadSteps = lookAheadSteps;
    s.force = force;
    s.axis = FishMovementAxis;
    s.deltaTime = stepDeltaTime;
    s.predators = livePredators_;
    return s;
}

void ShoalwiseController::ComputeFlockBehaviours() {
    try {
        flockStep_.Run(StepParams(), fishesData);
    } catch (...) {
        // A failing pass ends quietly; the next frame starts over.
    }
}

// ---------------------------------------------------------------- the frame

void ShoalwiseController::OnFrame() {
    if (!initialized_) return;
    stepDeltaTime = eng::Time::deltaTime();

    // Start leaves the counter ended, so a first change is applied at once. A change within the
    // next 0.6 s is not lost, as the counts go on differing until the counter ends.
    if (oldFishesCount != fishesCount && refreshFishCounter.Ended()) {
        ClearAll();
        InitializeFishes();
        CreateFishData();
        refreshFishCounter.Reset();
        // The clear released the kernel's obstacle and predator buffers;
        // make them again so the next dispatch has valid ones bound.
        if (computationMode == FlockComputationMode::GPU) {
            MakeCollisionBuffer();
            MakePredatorBuffer();
        }
        // The new fish take their first main-thread or kernel step on the next frame.
        return;
    }

    if (refreshCollisionCounter.Ended() && updateAtRuntime) {
        UpdateCollisionData();
        refreshCollisionCounter.Reset();
    }
    UpdateGroupAnchor();

    switch (computationMode) {
        case FlockComputationMode::GPU:
            RunKernel();
            break;
        case FlockComputationMode::CPU_AND_ONE_THREAD:
            if (worker_) {
                // Inputs go out before the result is taken, but the records taken may come from a
                // pass that began with earlier inputs.
                worker_->Publish(StepParams());
                worker_->Take(fishesData);
            }
            if (fishBuffer.IsValid()) (void)fishBuffer.SetData(std::span<const FishData>(fishesData));
            break;
        case FlockComputationMode::CPU:
            ComputeFlockBehaviours();
            if (fishBuffer.IsValid()) (void)fishBuffer.SetData(std::span<const FishData>(fishesData));
            break;
    }

    if (renderingMode == FlockRenderingMode::SCENEOBJECT) {
        PlaceFishObjects();
    } else if (_fishInstancedMaterial) {
        _fishInstancedMaterial->SetVector("offsetPosition", eng::Vec4(transform().position(), 0));
        if (fishBuffer.IsValid()) _fishInstancedMaterial->SetBuffer("fishBuffer", fishBuffer);
    }

    // Both values ease: the radius toward neighbourDistance, and its divisor from 10 toward 1,
    // which speeds the ramp up. With sd = 0.02 and a distance of 4, the first frame adds about
    // 0.008 and the divisor falls to 9.82. Coming after the step, the new radius counts from the
    // next frame.
    if (_neighbourDistance != neighbourDistance) {
        const float sd = eng::Time::smoothDeltaTime();
        _neighbourDistance =
            _neighbourDistance + (neighbourDistance - _neighbourDistance) * Clamp01(sd / neighbourDistanceRateSmoothRate);
        neighbourDistanceRateSmoothRate =
            neighbourDistanceRateSmoothRate + (1 - neighbourDistanceRateSmoothRate) * Clamp01(sd);
    }

    if (renderingMode == FlockRenderingMode::INSTANCING) {
        // The culling box follows the school, or a moved school could be culled by its old place.
        instancingBounds.center = transform().position();
        drawPending_ = true;
    }
}

}  // namespace game

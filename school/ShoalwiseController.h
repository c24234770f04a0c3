#pragma once
// One school of fish inside an axis-aligned swimming volume centred on this
// object. It makes the fish (scene objects copied from a template, or plain
// records drawn by one instanced indirect draw), keeps a group anchor that
// wanders along a random path through the volume or follows a target, and
// every frame steers every fish by obstacle avoidance, alignment, separation,
// cohesion and predator flight: on the main thread (CPU), on one background
// worker (CPU_AND_ONE_THREAD) or in the compute kernel "CSMain" (GPU).
//
// Hooks:
//  OnCreate   runs Init() when autoStart is on. A configuring component turns
//             autoStart off, sets its fields and calls Init() itself, once.
//  OnFrame    the frame driver, while enabled and set up: re-creation when
//             fishesCount changed (at most every 0.6 s), obstacle refresh
//             every 0.3 s (with updateAtRuntime), anchor motion, the step in
//             the chosen mode, placing or drawing the fish, the neighbour
//             radius ramp. Disabled, nothing runs and the fish stay put (a
//             worker keeps stepping its records).
//  OnDestroy  ClearAll(): ends the worker, releases the GPU buffers, removes
//             the fish objects.
//
// Worker mode shares nothing unguarded: the worker steps its own copy of the
// records and the driver takes a copy of its latest result each frame (see
// FlockWorkerState). GPU mode needs a current GL 4.3 context; without one the
// school logs a warning at set-up and runs on the CPU.
//
// The implementation is split by concept: set-up, anchor path and the frame
// driver (ShoalwiseController.cpp), the GPU buffers and the kernel's dispatch
// (ShoalwiseControllerGpu.cpp), placing and drawing the fish
// (ShoalwiseControllerDraw.cpp).
#include <memory>
#include <vector>

#include "platform/gpu/ComputeShader.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/object/Callback.h"
#include "platform/physics/Collider.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/runtime/Component.h"
#include "platform/serialize/Fields.h"
#include "school/CollisionArea.h"
#include "school/FishData.h"
#include "school/FishMovementAxis.h"
#include "school/FlockComputationMode.h"
#include "school/FlockGfxProfile.h"
#include "school/FlockGpuGrid.h"
#include "school/FlockPredator.h"
#include "school/FlockRenderingMode.h"
#include "school/FlockStep.h"
#include "school/FlockStepParams.h"
#include "school/PredatorData.h"
#include "school/SimpleCounter.h"
#include "school/ThreadProcess.h"

namespace eng {
class Renderer;
class RenderSystem;
}

namespace game {

class FlockWorkerState;

class ShoalwiseController : public eng::Component {
    ENG_COMPONENT(ShoalwiseController)
public:
    static constexpr int GROUP_SIZE = 256;
    // The kernel file a GPU school loads when no compute shader was given.
    static constexpr const char* kDefaultComputeShader = "shaders/school/flock.comp";
    static constexpr const char* kKernelName = "CSMain";

    bool autoStart = true;
    float swimmingAreaWidth = 25;
    float swimmingAreaHeight = 20;
    float swimmingAreaDepth = 25;
    game::FishMovementAxis FishMovementAxis = game::FishMovementAxis::XYZ;
    bool debugDraw = true;
    FlockRenderingMode renderingMode = FlockRenderingMode::INSTANCING;
    FlockComputationMode computationMode = FlockComputationMode::CPU;
    int fishesCount = 30;
    eng::Vec2 speed{2.58f, 6.58f};
    eng::Vec2 rotation{1.88f, 6.14f};
    float neighbourDistance = 4;
    float spawnRadius = 2;
    eng::Vec2 scale{0.2f, 0.4f};
    eng::Vec3 cohesionScale{0, 0, 0};
    bool followTarget = false;
    eng::Ref<eng::GameObject> target;
    eng::Vec2i targetPointsAmount{2, 5};
    bool recalculatePoints = true;
    float groupAreaSpeed = 0.8f;
    std::shared_ptr<FlockGfxProfile> gfxProfile;
    std::shared_ptr<eng::ComputeShader> computeShader;
    int lookAheadSteps = 3;
    float force = 20;
    float colliderSizeOffset = 0;
    std::vector<eng::Ref<eng::Collider>> colliders;
    bool updateAtRuntime = true;

    eng::Vec3 groupAnchor;
    std::vector<FishData> fishesData;
    std::vector<eng::Ref<eng::GameObject>> fishesTransforms;

    static void DeclareFields(eng::Fields<ShoalwiseController>& f) {
        f.Field("autoStart", &ShoalwiseController::autoStart)
            .Field("swimmingAreaWidth", &ShoalwiseController::swimmingAreaWidth)
            .Field("swimmingAreaHeight", &ShoalwiseController::swimmingAreaHeight)
            .Field("swimmingAreaDepth", &ShoalwiseController::swimmingAreaDepth)
            .Field("FishMovementAxis", &ShoalwiseController::FishMovementAxis)
            .Field("debugDraw", &ShoalwiseController::debugDraw)
            .Field("renderingMode", &ShoalwiseController::renderingMode)
            .Field("computationMode", &ShoalwiseController::computationMode)
            .Field("fishesCount", &ShoalwiseController::fishesCount).Range(0, 20000)
            .Field("speed", &ShoalwiseController::speed).Range(0.001, 1000)
            .Field("rotation", &ShoalwiseController::rotation)
            .Field("neighbourDistance", &ShoalwiseController::neighbourDistance).Range(0.001, 10000)
            .Field("spawnRadius", &ShoalwiseController::spawnRadius)
            .Field("scale", &ShoalwiseController::scale)
            .Field("cohesionScale", &ShoalwiseController::cohesionScale)
            .Field("followTarget", &ShoalwiseController::followTarget)
            .Field("target", &ShoalwiseController::target)
            .Field("targetPointsAmount", &ShoalwiseController::targetPointsAmount).Range(0, 1000)
            .Field("recalculatePoints", &ShoalwiseController::recalculatePoints)
            .Field("groupAreaSpeed", &ShoalwiseController::groupAreaSpeed)
            .Field("gfxProfile", &ShoalwiseController::gfxProfile)
            .Field("lookAheadSteps", &ShoalwiseController::lookAheadSteps)
            .Field("force", &ShoalwiseController::force)
            .Field("colliderSizeOffset", &ShoalwiseController::colliderSizeOffset)
            .Field("colliders", &ShoalwiseController::colliders)
            .Field("updateAtRuntime", &ShoalwiseController::updateAtRuntime);
    }

    ShoalwiseController();
    ~ShoalwiseController() override;

    // Sets the school up: anchor, timers, path or target, fish, obstacles,
    // predators. Once per school.
    void Init();
    // Moves the anchor to `at` and respawns every fish around it.
    void SetGroupPosition(eng::Vec3 at);
    // A uniformly random point of the swimming volume.
    eng::Vec3 RandomPos() const;

    // normalize(data.position - positionToEvade) * data.speed - data.velocity.
    eng::Vec3 Flee(const FishData& data, eng::Vec3 positionToEvade) const;
    // Flee from where a threat moving with vel will be once the fish has
    // covered the distance to it.
    eng::Vec3 Evade(const FishData& data, eng::Vec3 positionToEvade, eng::Vec3 vel) const;
    // One neighbour's separation: diff * clamp01(1 - len / neighbourDistance) / len.
    eng::Vec3 GetSeparationVector(eng::Vec3 diff, float len) const;
    static float VecMag(eng::Vec3 v);

    // The instanced draw's culling box: centred on the school, (1000, 1000,
    // 1000) unless a caller sizes it (kept across re-creations).
    void SetCullingBoxSize(eng::Vec3 size);
    const eng::Bounds& cullingBox() const { return instancingBounds; }

    // State the driver keeps, for tools and tests.
    bool initialized() const { return initialized_; }
    float neighbourDistanceInUse() const { return _neighbourDistance; }
    const std::vector<CollisionArea>& collisionRecords() const { return collisionData; }
    int collisionRecordCount() const { return collisionDataLength; }
    const std::vector<eng::Vec3>& path() const { return targetPositions; }
    int pathIndex() const { return currentTargetPosIndex; }
    int predatorRecordCount() const { return predatorsCount; }
    const std::shared_ptr<Shoalwise::ThreadProcess>& worker() const { return threadProcess; }
    const FlockWorkerState* workerState() const { return worker_.get(); }
    const eng::GraphicsBuffer& fishGpuBuffer() const { return fishBuffer; }
    const eng::GraphicsBuffer& drawArguments() const { return drawArgsBuffer; }
    const eng::Material* instancedMaterial() const { return _fishInstancedMaterial.get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void InitializeFishes();
    void CreateFishData();
    FishData CreateBehaviour();
    void GeneratePath();
    void ClearAll();
    void UpdateCollisionData();
    void UpdateGroupAnchor();
    void ComputeFlockBehaviours();

    // A box or sphere collider as an obstacle record (anything else is all zero).
    CollisionArea ObstacleOf(const eng::Collider& collider) const;
    // The step's inputs from the fields, with the live predators' positions.
    FlockStepParams StepParams();

    // GPU side (ShoalwiseControllerGpu.cpp).
    // Loads the default kernel file when none was given; without a compute
    // context or kernel "CSMain" it warns and turns the school to CPU mode.
    void PrepareCompute();
    bool UseGpuBuffers() const;
    // The fish buffer from the records, bound to the material and the kernel.
    void MakeFishBuffer(int count);
    // The clear's dispatch: count 0, an empty upload, one group.
    void ClearKernel();
    void MakeCollisionBuffer();
    void MakePredatorBuffer();
    void RunKernel();
    void ReleaseBuffers();

    // Drawing (ShoalwiseControllerDraw.cpp).
    // The property block, the school's material copy and the draw hook.
    void PrepareInstancedDraw(eng::RenderSystem* render);
    // The culling box and the indirect arguments for fishesCount instances.
    void MakeDrawArguments();
    void PlaceFishObjects();
    void DrawInstanced(eng::Renderer& renderer);

    std::vector<eng::Vec3> targetPositions;
    int currentTargetPosIndex = 0;
    std::vector<CollisionArea> collisionData;
    int collisionDataLength = 0;
    eng::Ref<eng::GameObject> myTransform;
    eng::Bounds instancingBounds;
    eng::Vec3 cullingBoxSize_{1000, 1000, 1000};
    eng::GraphicsBuffer fishBuffer;
    eng::GraphicsBuffer drawArgsBuffer;
    eng::GraphicsBuffer collisionBuffer;
    eng::MaterialPropertyBlock props;
    int kernelHandle = -1;
    int currentFishesCount = 0;
    int oldFishesCount = 0;
    SimpleCounter refreshFishCounter;
    SimpleCounter refreshCollisionCounter;
    SimpleCounter refreshPredatorsCounter;
    float _neighbourDistance = 0.00001f;
    float neighbourDistanceRateSmoothRate = 10;
    std::shared_ptr<eng::Material> _fishInstancedMaterial;
    bool initialized_ = false;
    std::vector<eng::Vec3> oldPositions;
    float stepDeltaTime = 0;
    std::shared_ptr<Shoalwise::ThreadProcess> threadProcess;
    std::vector<eng::Ref<FlockPredator>> predators;
    eng::GraphicsBuffer predatorsBuffer;
    std::vector<PredatorData> predatorsData;
    int predatorsCount = 0;

    FlockStep flockStep_;
    FlockGpuGrid gpuGrid_;  // the kernel's neighbour grid (GPU mode)
    float topSpeed_ = 0;    // the largest |speed| among the records made (a hint for the grid)
    std::shared_ptr<FlockWorkerState> worker_;
    std::vector<PredatorData> livePredators_;  // this frame's, for the CPU step
    bool drawPending_ = false;
    bool drawSubscribed_ = false;
};

}  // namespace game

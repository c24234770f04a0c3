/*
 * Feeds the compute kernel that updates the fish records and shares those records with the
 * instanced draw. PrepareCompute has to settle computationMode first, because the buffer and
 * kernel methods branch on it. MakeFishBuffer then uploads fishesData and finds kernelHandle,
 * without which ClearKernel and RunKernel do nothing. RunKernel sets the parameters, binds the
 * buffers, has the neighbour grid built and dispatches, in that order.
 */
#include "school/ShoalwiseController.h"

// The GPU side of a school: whether it can compute there, the fish, obstacle
// and predator buffers, and the kernel's parameters and dispatch. All of it
// runs on the main thread, with the GL context the school was set up under.

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "platform/gpu/GLContext.h"
#include "platform/log/Log.h"
#include "platform/math/Vec4.h"

namespace game {

namespace {

// Having no current context counts as having no compute support.
bool ComputeContext() {
    const eng::GLContext* context = eng::GLContext::Current();
    return context && context->SupportsCompute();
}

}  // namespace

void ShoalwiseController::PrepareCompute() {
    std::string why;
    if (!ComputeContext()) {
        why = "no OpenGL 4.3 context";
    } else {
        // A shader that is already set is kept; the default one is loaded only when there is none.
        if (!computeShader) {
            computeShader = std::make_shared<eng::ComputeShader>();
            if (eng::GpuStatus loaded = computeShader->Load(kDefaultComputeShader); !loaded) why = loaded.reason;
        }
        // The kernel is looked for only if nothing has failed so far, so the warning names the
        // first cause.
        if (why.empty() && !computeShader->HasKernel(kKernelName)) why = "no kernel CSMain";
    }
    if (!why.empty()) {
        eng::Log::Warning("School \"" + gameObject().name + "\" cannot compute on the GPU (" + why +
                          "); it runs on the CPU");
        computationMode = FlockComputationMode::CPU;
    }
}

// Instancing needs the fish buffer even when the CPU computes, since the draw reads its fish from
// there. CPU computing with scene objects gives false, and so does a missing GL context in either
// mode.
bool ShoalwiseController::UseGpuBuffers() const {
    return (renderingMode == FlockRenderingMode::INSTANCING || computationMode == FlockComputationMode::GPU) &&
           eng::GLContext::Current() != nullptr;
}

void ShoalwiseController::MakeFishBuffer(int count) {
    if (UseGpuBuffers()) {
        fishBuffer = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, count, sizeof(FishData));
        (void)fishBuffer.SetData(std::span<const FishData>(fishesData));
        // Takes effect only if PrepareInstancedDraw has already made the material, so that call
        // has to come before this one.
        if (_fishInstancedMaterial) _fishInstancedMaterial->SetBuffer("fishBuffer", fishBuffer);
    }
    if (computationMode == FlockComputationMode::GPU && computeShader) {
        kernelHandle = computeShader->FindKernel(kKernelName);
        computeShader->SetBuffer(kernelHandle, "fishBuffer", fishBuffer);
    }
}

// Uploads the CPU records again and runs a single group with a fish count of zero. The zero stays
// in the shader until RunKernel sets currentFishesCount.
void ShoalwiseController::ClearKernel() {
    if (computationMode == FlockComputationMode::GPU && computeShader && kernelHandle >= 0 && fishBuffer.IsValid()) {
        computeShader->SetInt("fishesCount", 0);
        (void)fishBuffer.SetData(std::span<const FishData>(fishesData));
        computeShader->SetBuffer(kernelHandle, "fishBuffer", fishBuffer);
        computeShader->Dispatch(kernelHandle, 1, 1, 1);
    }
}

// Lets go of the GPU resources only: fishesData, collisionData and kernelHandle stay as they are.
void ShoalwiseController::ReleaseBuffers() {
    collisionBuffer.Release();
    fishBuffer.Release();
    drawArgsBuffer.Release();
    predatorsBuffer.Release();
    gpuGrid_.Release();
}

void ShoalwiseController::MakeCollisionBuffer() {
    collisionBuffer.Release();
    if (!eng::GLContext::Current()) return;
    // One zeroed record keeps the buffer from having no elements. The size of collisionData is
    // therefore no obstacle count; the kernel is given collisionDataLength instead.
    if (collisionData.empty()) collisionData.assign(1, CollisionArea{});
    collisionBuffer = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, static_cast<int>(collisionData.size()),
                                          sizeof(CollisionArea));
    (void)collisionBuffer.SetData(std::span<const CollisionArea>(collisionData));
}

void ShoalwiseController::MakePredatorBuffer() {
    predatorsData.clear();
    for (const eng::Ref<FlockPredator>& p : predators)
        if (const FlockPredator* live = p.get()) predatorsData.push_back({live->transform().position(), live->fleeRadius});
    // Counted before the placeholder is added: with no live predator the count is 0 although the
    // vector and the buffer hold one record.
    predatorsCount = static_cast<int>(predatorsData.size());
    // The kernel always gets a buffer, with one zeroed record if need be.
    const int elements = std::max(predatorsCount, 1);
    if (predatorsData.empty()) predatorsData.push_back(PredatorData{});
    predatorsBuffer.Release();
    if (!eng::GLContext::Current()) return;
    predatorsBuffer = eng::GraphicsBuffer(eng::GraphicsBuffer::Kind::Structured, elements, sizeof(PredatorData));
    (void)predatorsBuffer.SetData(std::span<const PredatorData>(predatorsData.data(), static_cast<size_t>(elements)));
}

void ShoalwiseController::RunKernel() {
    // The handle comes from MakeFishBuffer in GPU mode; until then there is no kernel to run.
    if (!computeShader || kernelHandle < 0) return;
    eng::ComputeShader& cs = *computeShader;
    // The kernel takes the axis as a number: 2 for XZ, 1 for XY and 0 for any other value.
    const int movementMode = FishMovementAxis == game::FishMovementAxis::XZ   ? 2
                             : FishMovementAxis == game::FishMovementAxis::XY ? 1
                                                                              : 0;
    cs.SetInt("movementMode", movementMode);
    // Predator positions are refreshed only when the counter's period is over; the steps in
    // between reuse the last upload and count.
    if (refreshPredatorsCounter.Ended()) {
        if (!predators.empty()) {
            // Rewritten from the live predators only: a destroyed one is dropped.
            int n = 0;
            for (const eng::Ref<FlockPredator>& p : predators)
                if (const FlockPredator* live = p.get())
                    predatorsData[static_cast<size_t>(n++)] = {live->transform().position(), live->fleeRadius};
            // With three predators and the second destroyed, the live ones fill slots 0 and 1 and
            // n is 2. If none is left nothing is uploaded, and the count of 0 alone tells the
            // kernel so.
            if (n > 0 && predatorsBuffer.IsValid())
                (void)predatorsBuffer.SetData(std::span<const PredatorData>(predatorsData.data(), static_cast<size_t>(n)));
            predatorsCount = n;
        }
        refreshPredatorsCounter.Reset();
    }
    cs.SetFloat("deltaTime", stepDeltaTime);
    cs.SetVector("cohesionScale", eng::Vec4(cohesionScale, 0));
    cs.SetVector("target", eng::Vec4(groupAnchor, 0));
    cs.SetFloat("neighbourDistance", _neighbourDistance);
    cs.SetInt("fishesCount", currentFishesCount);
    cs.SetFloat("collisionForce", force);
    cs.SetInt("collisionCount", collisionDataLength);
    cs.SetInt("predatorsCount", predatorsCount);
    if (fishBuffer.IsValid()) cs.SetBuffer(kernelHandle, "fishBuffer", fishBuffer);
    // The methods that make the collision and predator buffers do not bind them, so a newly made
    // buffer reaches the kernel through these lines.
    if (collisionBuffer.IsValid()) cs.SetBuffer(kernelHandle, "collisionBuffer", collisionBuffer);
    if (predatorsBuffer.IsValid()) cs.SetBuffer(kernelHandle, "predatorsBuffer", predatorsBuffer);
    // The kernel reads its neighbours from a grid of the pass-start records,
    // built by the kernel file itself once the parameters are set.
    if (fishBuffer.IsValid()) {
        FlockGpuGrid::Pass pass;
        // The grid gets the same mode, anchor, radius and time step as the kernel; a change to one
        // of these parameters has to be made in both places.
        pass.movementMode = movementMode;
        pass.anchor = groupAnchor;
        pass.radius = _neighbourDistance;
        pass.deltaTime = stepDeltaTime;
        // The kernel keeps every fish's speed: the records made at set-up have them.
        pass.topSpeed = topSpeed_;
        gpuGrid_.Build(cs, kernelHandle, fishBuffer, currentFishesCount, pass);
    }
    // Integer division plus one covers a partly filled last group: 2 * GROUP_SIZE + 1 fish give 3
    // groups. Exactly 2 * GROUP_SIZE also give 3, the last one beyond the fish count. If the
    // dispatch fails, the grid belongs to a pass that never ran and is invalidated.
    if (!cs.Dispatch(kernelHandle, currentFishesCount / GROUP_SIZE + 1, 1, 1)) gpuGrid_.Invalidate();
}

}  // namespace game

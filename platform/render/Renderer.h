#pragma once
// The forward renderer. A frame is BeginFrame, any number of Draw /
// DrawMeshInstancedIndirect / DrawScreenQuad calls (recorded, not drawn),
// then EndFrame, which draws in this order:
//   1. the sun's depth map from every shadow-casting opaque draw (culled to
//      the shadow box; both faces, or only the sun-facing ones of a material
//      with cullShadowBackFaces);
//   2. the opaque pass (culled to the camera), sorted by queue then shader;
//   3. the transparent pass, by queue, then back to front;
//   4. screen quads in the order given, over everything.
// Meshes, materials, property blocks, buffers and textures handed to a draw
// must stay alive until EndFrame returns.
//
// Runs on either level of the current context (GpuCapabilities, read at
// Init): on GL 4.3 an instanced draw is glDrawElementsIndirect with its
// records in a storage buffer; on ES 3.0 it is glDrawElementsInstanced with
// the counts the CPU gave the arguments buffer and the records as instance
// attributes; the pictures are otherwise drawn the same way. Work lists are
// kept between frames, so a steady frame does not allocate.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gpu/GLContext.h"
#include "platform/gpu/GpuStatus.h"
#include "platform/math/Mat4.h"
#include "platform/math/Rgba.h"
#include "platform/render/Bounds.h"
#include "platform/render/FrameSettings.h"
#include "platform/render/Frustum.h"
#include "platform/render/Rect2D.h"
#include "platform/render/Shader.h"

namespace eng {

class GraphicsBuffer;
class Material;
class MaterialPropertyBlock;
class Mesh;
class RenderTarget;
class Shader;
class Texture;

class Renderer {
public:
    struct Options {
        int shadowMapSize = 2048;
    };
    struct Stats {
        int drawCalls = 0;        // opaque + transparent GL draws
        int shadowDrawCalls = 0;
        int culled = 0;           // draws skipped for lying outside the camera's view
        int screenQuads = 0;
        int screenBatches = 0;
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    GpuStatus Init(const Options& options);
    GpuStatus Init() { return Init(Options{}); }
    bool IsReady() const { return ready_; }
    // What the renderer draws with (from the context at Init).
    const GpuCapabilities& capabilities() const { return caps_; }

    // An engine shader by base name: "lit", "unlit", "water", "fish_instanced"
    // load shaders/<name>.vert and .frag once. Null (logged) if it fails.
    std::shared_ptr<Shader> GetShader(std::string_view name);

    void BeginFrame(RenderTarget& target, const FrameSettings& settings);
    // One mesh (all its submeshes, or just `submesh`) with a model matrix.
    void Draw(const Mesh& mesh, const Material& material, const Mat4& model,
              const MaterialPropertyBlock* properties = nullptr, int submesh = -1);
    // Instances of a mesh with counts from `args` (five uints at byte
    // `argsOffset`: index count, instance count, start index, base vertex,
    // start instance), drawn when `cullingBox` meets the camera's view. The
    // start index in the arguments counts from the start of the mesh's index
    // list; `submesh` must exist (it is checked, not used to offset).
    void DrawMeshInstancedIndirect(const Mesh& mesh, int submesh, const Material& material, const Bounds& cullingBox,
                                   const GraphicsBuffer& args, const MaterialPropertyBlock* properties = nullptr,
                                   int argsOffset = 0);
    // A quad in pixels (origin top left), tinted by colour, textured over
    // `uv` (0..1, origin at the image's top left) or plain without a texture.
    void DrawScreenQuad(Rect2D rect, Rgba color, const Texture* texture = nullptr, Rect2D uv = Rect2D::Unit());
    void EndFrame();

    bool InFrame() const { return target_ != nullptr; }
    const Stats& stats() const { return stats_; }
    // The view volume of the current (or last) frame.
    const Frustum& frustum() const { return frustum_; }
    // The world-to-clip matrix of the current (or last) frame.
    const Mat4& viewProjection() const { return viewProj_; }

private:
    struct Item {
        const Mesh* mesh;
        const Material* material;
        const MaterialPropertyBlock* properties;
        Mat4 model;
        Bounds worldBounds;
        uint32_t argsBuffer;  // 0 for a plain draw
        const GraphicsBuffer* args;
        int argsOffset;
        int submesh;
        float sortDepth;
        bool visible;
    };
    struct QuadVertex {
        float x, y, u, v;
        uint8_t color[4];
    };
    struct QuadBatch {
        uint32_t texture;
        int first;
        int count;
    };

    void Release();
    void UploadFrameBlock(uint32_t ubo, const Mat4& viewProj, bool shadowsOn);
    void ComputeShadowMatrix();
    void DrawItem(const Item& item, bool shadowPass, uint32_t& currentProgram);
    bool DrawInstancedFromHost(const Item& item, const Shader::Program& program);
    intptr_t ReserveRecords(intptr_t bytes);
    // Records an instance of the ES level's instanced draws carries (mesh copies).
    static constexpr int kRecordsPerInstance = 64;
    void DrawScreenQuads();

    bool ready_ = false;
    uint64_t contextSerial_ = 0;
    GpuCapabilities caps_;
    Options options_;
    std::unordered_map<std::string, std::shared_ptr<Shader>> shaders_;
    std::shared_ptr<Shader> screenShader_;

    uint32_t frameUbo_ = 0, shadowUbo_ = 0;
    // The ES level's instanced draws' records, a slice per draw (see ReserveRecords).
    uint32_t recordsUbo_ = 0;
    intptr_t recordsUsed_ = 0, recordsCapacity_ = 0;
    int uniformAlignment_ = 256;
    uint32_t shadowFbo_ = 0, shadowMap_ = 0;
    uint32_t whiteTexture_ = 0;
    uint32_t quadVao_ = 0, quadVbo_ = 0;
    int screenSizeLocation_ = -1;

    RenderTarget* target_ = nullptr;
    FrameSettings settings_;
    Mat4 viewProj_;
    Mat4 shadowViewProj_;
    float shadowTexelWorld_ = 0;
    Vec3 cameraPosition_;
    Frustum frustum_, shadowFrustum_;
    std::vector<Item> items_;
    std::vector<uint32_t> opaqueOrder_, transparentOrder_;
    std::vector<QuadVertex> quadVertices_;
    std::vector<QuadBatch> quadBatches_;
    Stats stats_;
};

}  // namespace eng

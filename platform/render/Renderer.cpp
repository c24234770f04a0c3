/*
 * Queues a frame's draws and then renders them in one go. BeginFrame fixes the target, settings
 * and camera matrices; Draw, DrawMeshInstancedIndirect and DrawScreenQuad only append to lists,
 * and are ignored while no frame is open. EndFrame culls and sorts the items, draws the shadow
 * map, the opaque and the transparent items, then the screen quads, with DrawItem serving the
 * three mesh passes. Init must have succeeded first, and the context it ran on must be current at
 * EndFrame.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/gpu/GLContext.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {
// The shadow pass and the colour passes bind their own buffer here in turn, so shaders read one
// block whichever pass runs.
constexpr GLuint kFrameBinding = 0;
// Bound once before the colour passes, so a material texture placed on this unit would replace the
// shadow map for the draws that follow.
constexpr GLuint kShadowUnit = 7;

// std140 image of FrameData in content/shaders/frame.glsl.
struct FrameBlock {
    float viewProj[16];
    float shadowViewProj[16];
    float cameraPos[4];
    float lightDir[4];
    float sunColor[4];
    float ambient[4];
    float params[4];
    float viewport[4];
};
// Two matrices of 64 bytes and six vec4 of 16 make 224. With only mat4 and vec4 members, std140
// adds no padding, so the struct can be copied as it is.
static_assert(sizeof(FrameBlock) == 224);

// Clamps before scaling so that an overbright 1.5 gives 255 instead of wrapping; 0.5 gives 127.5,
// rounded to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() { Release(); }

// GL names mean something only in the context that made them, so they are deleted when that
// context is current and otherwise just forgotten. Works on a half-built renderer too, which is
// how Init uses it when a step fails.
void Renderer::Release() {
    shaders_.clear();
    screenShader_.reset();
    if (contextSerial_ != 0 && contextSerial_ == GLContext::CurrentSerial()) {
        const GLuint buffers[] = {frameUbo_, shadowUbo_, quadVbo_, recordsUbo_};
        // GL ignores zero names here, so objects that were not created yet need no check.
        glDeleteBuffers(4, buffers);
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        const GLuint textures[] = {shadowMap_, whiteTexture_};
        glDeleteTextures(2, textures);
        if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    }
    frameUbo_ = shadowUbo_ = quadVbo_ = recordsUbo_ = shadowFbo_ = shadowMap_ = whiteTexture_ = quadVao_ = 0;
    recordsUsed_ = recordsCapacity_ = 0;
    contextSerial_ = 0;
    ready_ = false;
}

// Builds all GL objects on the current context. Calling it again starts over, since Release runs
// first; ready_ is set only at the very end, so a failed Init leaves a renderer that EndFrame
// refuses to use.
GpuStatus Renderer::Init(const Options& options) {
    Release();
    GLContext* context = GLContext::Current();
    if (!context) return GpuStatus::Fail("Renderer: no current GL context");
    caps_ = context->Capabilities();
    options_ = options;
    options_.shadowMapSize = std::clamp(options_.shadowMapSize, 256, 8192);
    // Recorded before any GL object is made, because Release deletes nothing while this is 0 and
    // the failure paths below depend on it.
    contextSerial_ = context->Serial();

    screenShader_ = std::make_shared<Shader>();
    if (GpuStatus s = screenShader_->Load("shaders/screen.vert", "shaders/screen.frag"); !s) {
        Release();
        return s;
    }
    screenSizeLocation_ = glGetUniformLocation(screenShader_->main().id, "uScreenSize");
    // The standard shaders are loaded up front so a broken one fails Init.
    for (const char* name : {"lit", "unlit", "water", "fish_instanced"}) {
        if (!GetShader(name)) {
            Release();
            return GpuStatus::Fail(std::string("Renderer: engine shader \"") + name + "\" failed (see log)");
        }
    }

    glGenBuffers(1, &frameUbo_);
    glGenBuffers(1, &shadowUbo_);
    glGenBuffers(1, &recordsUbo_);
    GLint alignment = 0;
    // Offsets given to glBindBufferRange must be multiples of this; ReserveRecords rounds its
    // slices to it.
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    uniformAlignment_ = alignment;
    for (GLuint ubo : {frameUbo_, shadowUbo_}) {
        glBindBuffer(GL_UNIFORM_BUFFER, ubo);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, 0);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize, options_.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the result of comparing a reference depth with the stored one, as a
    // shadow sampler expects, instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has depth only, so colour output is switched off. OpenGL ES has no
    // glDrawBuffer, hence the list form in the other branch.
    if (caps_.drawBuffer) {
        glDrawBuffer(GL_NONE);
    } else {
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
    }
    glReadBuffer(GL_NONE);
    GLenum fbStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbStatus != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        return GpuStatus::Fail("Renderer: shadow map framebuffer incomplete");
    }

    // Used by DrawScreenQuad when there is no valid texture, so plain coloured quads take the same
    // path and shader as textured ones.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    // Four bytes normalised to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    items_.reserve(1024);
    opaqueOrder_.reserve(1024);
    transparentOrder_.reserve(256);
    // Six vertices a quad, room for 512 quads before the first reallocation.
    quadVertices_.reserve(6 * 512);
    quadBatches_.reserve(64);
    ready_ = true;
    return GpuStatus::Ok();
}

// Loads a shader on first use and shares it afterwards. A failed load is not remembered, so the
// next request tries again and returns null again if it still fails.
std::shared_ptr<Shader> Renderer::GetShader(std::string_view name) {
    auto it = shaders_.find(std::string(name));
    if (it != shaders_.end()) return it->second;
    auto shader = std::make_shared<Shader>();
    std::string base = "shaders/" + std::string(name);
    if (!shader->Load(base + ".vert", base + ".frag")) return nullptr;  // Load logged why
    shaders_.emplace(std::string(name), shader);
    return shader;
}

// Makes no GL calls. The settings are copied, but the target is kept by address and must live
// until EndFrame.
void Renderer::BeginFrame(RenderTarget& target, const FrameSettings& settings) {
    if (target_) Log::Warning("Renderer: BeginFrame without EndFrame; the open frame is dropped");
    target_ = &target;
    settings_ = settings;
    // Slices start from offset 0 again; the buffer keeps the size it grew to.
    recordsUsed_ = 0;
    viewProj_ = settings.projection * settings.view;
    frustum_ = Frustum(viewProj_);
    // The inverse of the view matrix is the camera's own transform, so its translation is the
    // camera's position.
    cameraPosition_ = settings.view.inverse().GetPosition();
    items_.clear();
    quadVertices_.clear();
    quadBatches_.clear();
    stats_ = {};
}

// Stores the addresses of the mesh and material, not copies, so both must stay alive until
// EndFrame, and changes made to them before then show in this draw. A negative submesh draws the
// whole index list.
void Renderer::Draw(const Mesh& mesh, const Material& material, const Mat4& model,
                    const MaterialPropertyBlock* properties, int submesh) {
    if (!target_ || !material.shader()) return;
    Bounds world = mesh.bounds().Transformed(model);
    items_.push_back({&mesh, &material, properties, model, world, 0, nullptr, 0, submesh, 0, true});
}

// The culling box must already be in world space: the item's model matrix is the identity, and the
// box is tested against the frustums as given.
void Renderer::DrawMeshInstancedIndirect(const Mesh& mesh, int submesh, const Material& material,
                                         const Bounds& cullingBox, const GraphicsBuffer& args,
                                         const MaterialPropertyBlock* properties, int argsOffset) {
    if (!target_ || !material.shader()) return;
    if (submesh < 0 || submesh >= mesh.SubMeshCount()) {
        Log::Error("Renderer: instanced draw of submesh " + std::to_string(submesh) + " of a mesh with " +
                   std::to_string(mesh.SubMeshCount()));
        return;
    }
    // The arguments are five 32-bit values, 20 bytes. A buffer of five 4-byte elements passes with
    // offset 0, but offset 4 would end at 24 and is refused.
    if (!args.IsValid() || argsOffset < 0 || argsOffset % 4 != 0 ||
        argsOffset + 20 > args.count() * args.stride()) {
        Log::Error("Renderer: instanced draw with a released or too small arguments buffer");
        return;
    }
    items_.push_back({&mesh, &material, properties, Mat4::identity(), cullingBox, args.id(), &args, argsOffset,
                      submesh, 0, true});
}

void Renderer::DrawScreenQuad(Rect2D r, Rgba color, const Texture* texture, Rect2D uv) {
    if (!target_) return;
    uint32_t tex = texture && texture->IsValid() ? texture->id() : whiteTexture_;
    const uint8_t c[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    QuadVertex tl{r.x, r.y, uv.x, uv.y, {c[0], c[1], c[2], c[3]}};
    QuadVertex tr{r.xMax(), r.y, uv.xMax(), uv.y, {c[0], c[1], c[2], c[3]}};
    QuadVertex bl{r.x, r.yMax(), uv.x, uv.yMax(), {c[0], c[1], c[2], c[3]}};
    QuadVertex br{r.xMax(), r.yMax(), uv.xMax(), uv.yMax(), {c[0], c[1], c[2], c[3]}};
    int first = static_cast<int>(quadVertices_.size());
    // Two triangles sharing the diagonal from bottom left to top right corner would differ; here
    // both share top left to bottom right, with those vertices repeated as there is no index
    // buffer.
    quadVertices_.insert(quadVertices_.end(), {tl, bl, br, tl, br, tr});
    // Merges only with the last batch, since joining an earlier one would change which quad lies
    // on top. Textures A, A, B, A become three batches of 12, 6 and 6 vertices.
    if (!quadBatches_.empty() && quadBatches_.back().texture == tex)
        quadBatches_.back().count += 6;
    else
        quadBatches_.push_back({tex, first, 6});
    ++stats_.screenQuads;
}

// Fits an orthographic box, looking along the sun, around the area that should receive shadows.
// The centre is the one in the settings, or else a point ahead of the camera.
void Renderer::ComputeShadowMatrix() {
    const float extent = std::max(settings_.shadowExtent, 1.0f);
    Vec3 center;
    if (settings_.shadowCenter) {
        center = *settings_.shadowCenter;
    } else {
        Vec3 forward = settings_.view.inverse().MultiplyVector(Vec3::forward()).normalized();
        // Looking down, the centre is where the view ray meets the plane y = 0: from height 10
        // with forward.y -0.5, t is 20. The cap stops shallow angles from throwing it far away,
        // and a camera below the plane gets t = 0, its own position.
        if (forward.y < -0.05f) {
            float t = std::min(-cameraPosition_.y / forward.y, extent * 3);
            center = cameraPosition_ + forward * std::max(t, 0.0f);
        } else {
            center = cameraPosition_ + forward * extent;
        }
    }
    Vec3 dir = settings_.sunDirection.normalized();
    // A zero direction has no rotation to look along, so the sun then shines straight down.
    if (dir == Vec3::zero()) dir = Vec3::down();
    // With the sun almost vertical, up is nearly parallel to the view direction and cannot fix the
    // roll, so forward takes its place.
    Quat lightRot = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    // Snap the centre to whole texels in light space so the shadow edges
    // do not crawl as the camera moves.
    const float texel = 2 * extent / static_cast<float>(options_.shadowMapSize);
    Mat4 lightView0 = Mat4::View(Vec3::zero(), lightRot);
    Vec3 ls = lightView0.MultiplyPoint3x4(center);
    // With an extent of 50 and a map of 1000 texels, a texel is 0.1 wide and x = 3.27 snaps to
    // 3.2.
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    center = lightView0.inverse().MultiplyPoint3x4(ls);
    // The light's eye stands this far back from the centre, and the far plane lies twice as far.
    // An extent of 50 gives 160 and 320, so casters well towards the sun from the centre still
    // land in the map.
    const float reach = 2 * extent + 60;
    Mat4 lightView = Mat4::View(center - dir * reach, lightRot);
    Mat4 lightProj = Mat4::Orthographic(-extent, extent, -extent, extent, 0.1f, 2 * reach);
    shadowViewProj_ = lightProj * lightView;
    shadowFrustum_ = Frustum(shadowViewProj_);
    shadowTexelWorld_ = texel;
}

// Fills one of the two frame buffers. viewProj is the light's matrix in the shadow pass and the
// camera's in the colour passes; the rest comes from the frame's settings and the last
// ComputeShadowMatrix, which must have run before.
void Renderer::UploadFrameBlock(uint32_t ubo, const Mat4& viewProj, bool shadowsOn) {
    FrameBlock b{};
    std::copy(viewProj.m, viewProj.m + 16, b.viewProj);
    std::copy(shadowViewProj_.m, shadowViewProj_.m + 16, b.shadowViewProj);
    b.cameraPos[0] = cameraPosition_.x;
    b.cameraPos[1] = cameraPosition_.y;
    b.cameraPos[2] = cameraPosition_.z;
    b.cameraPos[3] = 1;
    // sunDirection points the way the light travels; the block holds the opposite, from surface to
    // sun. Its fourth component tells whether shadows are on.
    Vec3 toSun = -settings_.sunDirection.normalized();
    b.lightDir[0] = toSun.x;
    b.lightDir[1] = toSun.y;
    b.lightDir[2] = toSun.z;
    b.lightDir[3] = shadowsOn ? 1.0f : 0.0f;
    const Rgba& s = settings_.sunColor;
    const Rgba& a = settings_.ambient;
    const float sun[4] = {s.r, s.g, s.b, s.a}, amb[4] = {a.r, a.g, a.b, a.a};
    std::copy(sun, sun + 4, b.sunColor);
    std::copy(amb, amb + 4, b.ambient);
    b.params[0] = settings_.time;
    b.params[1] = shadowTexelWorld_;
    float w = static_cast<float>(target_->width()), h = static_cast<float>(target_->height());
    b.viewport[0] = w;
    b.viewport[1] = h;
    // Holds the reciprocal of the size, with 0 instead of a division by zero for an empty target.
    b.viewport[2] = w > 0 ? 1 / w : 0;
    b.viewport[3] = h > 0 ? 1 / h : 0;
    glBindBuffer(GL_UNIFORM_BUFFER, ubo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof b, &b);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Draws one item in either pass. currentProgram carries the bound program from call to call,
// across passes too, so that sorted items sharing a program skip the rebind; code between calls
// must not change the GL program behind its back.
void Renderer::DrawItem(const Item& item, bool shadowPass, uint32_t& currentProgram) {
    Shader& shader = *item.material->shader();
    Shader::Program* program = shadowPass ? shader.shadow() : &shader.main();
    // A shader without a shadow program simply casts nothing.
    if (!program || program->id == 0) return;
    if (!item.mesh->Bind()) return;
    if (program->id != currentProgram) {
        glUseProgram(program->id);
        currentProgram = program->id;
    }
    Shader::ApplyProperties(*program, *item.material, item.properties);
    const ProgramInterface& iface = program->interface;
    if (program->receiveShadows)
        iface.SetFloat(program->id, *program->receiveShadows, item.material->receiveShadows ? 1.0f : 0.0f);
    // Without indirect draws the counts must come from the CPU's copy of the arguments. A refused
    // draw returns here and is not counted.
    if (item.argsBuffer != 0 && !caps_.indirectDraw) {
        if (!DrawInstancedFromHost(item, *program)) return;
    } else if (item.argsBuffer != 0) {
        // The GPU reads the counts from the buffer itself; the pointer argument is a byte offset
        // into it.
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, item.argsBuffer);
        glDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(item.argsOffset)));
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    } else {
        if (program->model) iface.SetMatrix(program->id, *program->model, item.model.m);
        Mesh::SubMesh range;
        if (item.submesh < 0)
            range = {0, static_cast<uint32_t>(item.mesh->indices.size())};
        else
            range = item.mesh->GetSubMesh(item.submesh);
        // Range starts count indices while GL wants bytes: start 300 becomes offset 1200.
        if (range.count == 0) return;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(range.start) * sizeof(uint32_t)));
    }
    // Counts items, not GL calls: an instanced draw split into several slices still adds one.
    if (shadowPass)
        ++stats_.shadowDrawCalls;
    else
        ++stats_.drawCalls;
}

// The ES 3.0 form of an indirect draw: the counts from the CPU's copy of the
// arguments. The records go into a uniform block, a slice a draw, copied from
// the school's buffer on the GPU; and the mesh is drawn as kRecordsPerInstance
// copies of itself, so an instance carries that many records (SwiftShader,
// the browser's GL on the CPU, sets up each instance as a draw of its own,
// which made the fish most of a frame there).
bool Renderer::DrawInstancedFromHost(const Item& item, const Shader::Program& program) {
    const uint32_t* a = item.args ? item.args->HostArguments(item.argsOffset) : nullptr;
    if (!a) {
        Log::Error("Renderer: instanced draw whose arguments the CPU does not hold (no indirect draws here)");
        return false;
    }
    // The five values in the order GL defines for an indexed indirect command.
    const uint32_t indexCount = a[0], instanceCount = a[1], startIndex = a[2], baseVertex = a[3], startInstance = a[4];
    if (baseVertex != 0) {
        Log::Error("Renderer: instanced draw with a base vertex, which OpenGL ES 3.0 cannot draw");
        return false;
    }
    // Nothing to draw is a success, not an error.
    if (indexCount == 0 || instanceCount == 0) return true;
    // The shader declares a record block but none was matched to this draw, so its instances would
    // read undefined data.
    if (!program.records && !program.interface.recordBlocks().empty()) {
        Log::Error("Renderer: " + item.material->shader()->name() + " reads instance records from \"" +
                   program.interface.recordBlocks().front().buffer + "\", which the draw does not give");
        return false;
    }
    if (!program.records) {
        // A shader that reads no records: instances as they are.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * sizeof(uint32_t)),
                                static_cast<GLsizei>(instanceCount));
        return true;
    }
    const ProgramInterface::RecordBlock& block = *program.records;
    const std::string& shader = item.material->shader()->name();
    const int stride = program.instanceStride;
    // A block smaller than one record would make perBlock 0 below, and the loop would never
    // advance.
    if (program.instanceBuffer == 0 || stride <= 0 || block.binding < 0 || block.bytes < stride) {
        Log::Error("Renderer: " + shader + " reads instance records from \"" + block.buffer +
                   "\", which the draw does not give whole");
        return false;
    }
    // Added in 64 bits because the 32-bit sum can wrap: 4294967295 + 1 would come out as 0 and
    // pass the test.
    if (static_cast<uint64_t>(startInstance) + instanceCount > static_cast<uint64_t>(program.instanceCount)) {
        Log::Error("Renderer: instanced draw of " + shader + " asks for records past the end of \"" + block.buffer +
                   "\"");
        return false;
    }
    const ProgramInterface& iface = program.interface;
    if (!block.count || !block.copies || !block.vertices) {
        Log::Error("Renderer: " + shader + " reads records of \"" + block.buffer + "\" without its _count, _copies and "
                   "_vertices uniforms");
        return false;
    }
    const Mesh& copied = item.mesh->Copies(kRecordsPerInstance, {startIndex, indexCount});
    // Takes the place of the mesh DrawItem bound, whose index list holds each triangle once.
    if (!copied.Bind()) return false;
    iface.SetInt(program.id, *block.copies, kRecordsPerInstance);
    iface.SetInt(program.id, *block.vertices, item.mesh->vertexCount());
    // A block of 16384 bytes holds 256 records of 64 bytes, so 600 instances go out as slices of
    // 256, 256 and 88.
    const uint32_t perBlock = static_cast<uint32_t>(block.bytes / stride);
    for (uint32_t done = 0; done < instanceCount;) {
        const uint32_t n = std::min(perBlock, instanceCount - done);
        // Reserves a full block even for a short last slice, because the range bound below must
        // cover the whole block the shader declares.
        const GLintptr at = ReserveRecords(block.bytes);
        glBindBuffer(GL_COPY_READ_BUFFER, program.instanceBuffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, recordsUbo_);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,
                            static_cast<GLintptr>(startInstance + done) * stride, at,
                            static_cast<GLsizeiptr>(n) * stride);
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        glBindBufferRange(GL_UNIFORM_BUFFER, static_cast<GLuint>(block.binding), recordsUbo_, at, block.bytes);
        // The shader needs the true number of records, as the last instance may not be full. The
        // instance count below rounds up: with 8 records an instance, 90 records would take 12
        // instances, the last holding 2.
        iface.SetInt(program.id, *block.count, static_cast<int>(n));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(copied.indices.size()), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>((n + kRecordsPerInstance - 1) / kRecordsPerInstance));
        done += n;
    }
    return true;
}

// Room for one slice of records in the frame's record buffer, at an offset a
// uniform block may start at. Slices are not reused within a frame, so a
// draw's records stay as it left them; the buffer grows when a frame needs
// more (GL keeps the old storage for the draws already made).
intptr_t Renderer::ReserveRecords(intptr_t bytes) {
    const intptr_t align = std::max<intptr_t>(uniformAlignment_, 1);
    // Rounds up to the alignment: 1000 bytes at an alignment of 256 take 1024.
    const intptr_t slot = (bytes + align - 1) / align * align;
    if (recordsUsed_ + slot > recordsCapacity_) {
        // Doubling keeps regrowth rare, and the second term covers a single request larger than
        // that, including the first one, when the capacity is 0.
        recordsCapacity_ = std::max(recordsCapacity_ * 2, recordsUsed_ + slot);
        glBindBuffer(GL_UNIFORM_BUFFER, recordsUbo_);
        glBufferData(GL_UNIFORM_BUFFER, recordsCapacity_, nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    const intptr_t at = recordsUsed_;
    recordsUsed_ += slot;
    return at;
}

// Closes the frame: sorts what was queued, then runs the passes in an order that matters. The
// shadow map must exist before the opaque pass samples it, opaque depth must be there before
// transparent items test against it, and screen quads go over everything.
void Renderer::EndFrame() {
    if (!target_) return;
    // The GL names belong to the context of Init, so on another one the frame is dropped instead
    // of drawn.
    if (!ready_ || contextSerial_ != GLContext::CurrentSerial()) {
        Log::Error("Renderer: EndFrame without a working renderer on the current context");
        target_ = nullptr;
        return;
    }

    // Split and sort. Sorting indices keeps the items where they are.
    opaqueOrder_.clear();
    transparentOrder_.clear();
    bool anyCaster = false;
    for (uint32_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        it.visible = frustum_.Intersects(it.worldBounds);
        if (!it.visible) ++stats_.culled;
        if (it.material->transparent) {
            Vec3 d = it.worldBounds.center - cameraPosition_;
            // The squared distance sorts the same as the distance and saves a square root.
            it.sortDepth = d.sqrMagnitude();
            if (it.visible) transparentOrder_.push_back(i);
        } else {
            // Kept even when out of view, since such an item may still throw a shadow into it.
            // Transparent items are not in the caster loop, so culled ones can be left out at
            // once.
            opaqueOrder_.push_back(i);
            anyCaster = anyCaster || it.material->castShadows;
        }
    }
    // Render queue first, then shader address, whose only use is to bring equal shaders together
    // and save program switches. The stable sort keeps the order of submission among equals.
    std::stable_sort(opaqueOrder_.begin(), opaqueOrder_.end(), [this](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (x.material->renderQueue != y.material->renderQueue) return x.material->renderQueue < y.material->renderQueue;
        return x.material->shader().get() < y.material->shader().get();
    });
    std::stable_sort(transparentOrder_.begin(), transparentOrder_.end(), [this](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (x.material->renderQueue != y.material->renderQueue) return x.material->renderQueue < y.material->renderQueue;
        // Farthest first within a queue, because blending needs what lies behind to be drawn
        // already: squared distances 4, 100, 25 are drawn as 100, 25, 4.
        return x.sortDepth > y.sortDepth;
    });

    const bool shadowsOn = settings_.shadows && anyCaster;
    // Needed even without shadows, as the frame block carries this matrix and the texel size in
    // either case.
    ComputeShadowMatrix();
    // 0 matches no loaded program, so the first item binds its own whatever was bound before the
    // frame.
    uint32_t currentProgram = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: outward faces run clockwise on screen
    glDisable(GL_BLEND);
    // Depth clears obey this mask, so it has to be on before the glClear calls below.
    glDepthMask(GL_TRUE);

    // 1. Sun depth map.
    if (shadowsOn) {
        UploadFrameBlock(shadowUbo_, shadowViewProj_, true);
        glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, shadowUbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Two-sided casters (fins, planes) and slope-scaled offset against acne.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        // Mirrors the GL culling state, just switched off above, so that GL is called only when a
        // material differs from the one before.
        bool culling = false;
        for (uint32_t i : opaqueOrder_) {
            const Item& it = items_[i];
            // Tested against the light's frustum, not the camera's, so casters behind the camera
            // count.
            if (!it.material->castShadows || !shadowFrustum_.Intersects(it.worldBounds)) continue;
            const bool cull = it.material->cullShadowBackFaces;
            if (cull != culling) {
                if (cull) glEnable(GL_CULL_FACE);
                else glDisable(GL_CULL_FACE);
                culling = cull;
            }
            DrawItem(it, true, currentProgram);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }

    // 2. Opaque.
    UploadFrameBlock(frameUbo_, viewProj_, shadowsOn);
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frameUbo_);
    // Also brings the viewport back from the shadow map's size to the target's.
    target_->Bind();
    const Rgba& cc = settings_.clearColor;
    glClearColor(cc.r, cc.g, cc.b, cc.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    for (uint32_t i : opaqueOrder_)
        if (items_[i].visible) DrawItem(items_[i], false, currentProgram);

    // 3. Transparent, back to front, testing but not writing depth.
    if (!transparentOrder_.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target's alpha builds up as coverage: 0.5 over 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Needs no visibility test: culled items never entered this list.
        for (uint32_t i : transparentOrder_) DrawItem(items_[i], false, currentProgram);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // 4. Screen quads.
    DrawScreenQuads();

    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    // Marks the frame as closed; draws are ignored until the next BeginFrame.
    target_ = nullptr;
}

// Draws the queued quads in the order they came, over the finished scene and without depth
// testing, so later quads cover earlier ones.
void Renderer::DrawScreenQuads() {
    if (quadVertices_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(screenShader_->main().id);
    // Quad corners are in pixels, so the shader is given the target's size to place them.
    glUniform2f(screenSizeLocation_, static_cast<float>(target_->width()), static_cast<float>(target_->height()));
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Orphan last frame's storage rather than wait for the GPU to finish with it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVertices_.size() * sizeof(QuadVertex)),
                 quadVertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const QuadBatch& b : quadBatches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.screenBatches;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Puts back the state the mesh passes use.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

}  // namespace eng

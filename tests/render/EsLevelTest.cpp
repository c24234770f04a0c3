// The renderer on its ES 3.0 level (what a browser's WebGL2 offers) draws the
// pictures it draws on GL 4.3: the same scenes, meshes and materials on the
// GL 4.3 context and on an OpenGL ES context (and on the desktop context held
// to the ES level), compared pixel by pixel.
//
// Tolerance: a pixel differs when a channel is off by more than kChannel
// (of 255); at most kShare of the pixels may differ. Both levels run the
// same driver, so what differs is what the two forms of the shaders and the
// two draw paths really do differently. Each comparison writes the two
// pictures side by side and a map of the differing pixels (red); a failing
// one names them and the first differing pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "../gpu/GpuTestEnv.h"
#include "GameProcess.h"
#include "TestPaths.h"
#include "platform/content/ContentDir.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#include "platform/ui/PngFile.h"

namespace {

using namespace eng;
using testsupport::ProcessRun;

constexpr int kWidth = 270, kHeight = 480;
constexpr int kChannel = 8;
constexpr double kShare = 0.002;

struct FishRecord {
    Vec3 position, velocity;
    float speed, rotSpeed, speedOffset, scale;
};
static_assert(sizeof(FishRecord) == 40);

// One context and everything drawn on it; meshes and buffers belong to it.
struct Level {
    GLContext own;
    GLContext* context = nullptr;
    GpuStatus status;
    Renderer renderer;
    RenderTarget target;

    GpuStatus Start(GLContext& c) {
        context = &c;
        context->MakeCurrent();
        GpuStatus s = renderer.Init({.shadowMapSize = 1024});
        if (s) s = target.Create(kWidth, kHeight);
        return s;
    }
};

Level& Gl43() {
    static Level level;
    static bool made = [] {
        level.status = gputest::Shared().status;
        if (level.status && !gputest::Context().SupportsCompute())
            level.status = GpuStatus::Fail("no OpenGL 4.3 context: " + gputest::Context().Version());
        if (level.status) level.status = level.Start(gputest::Context());
        return true;
    }();
    (void)made;
    return level;
}

// An OpenGL ES context through EGL. Mesa would give ES 3.2; held to exactly
// 3.0 (what WebGL2 is), anything newer the ES level called by mistake would
// be refused by the driver and show as a GL error.
Level& Es() {
    static Level level;
    static bool made = [] {
        ::setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
        level.status = level.own.InitHeadless(GpuApi::Es);
        if (level.status && level.own.MajorVersion() * 10 + level.own.MinorVersion() != 30)
            std::printf("note: the ES context is %s, not exactly 3.0\n", level.own.Version().c_str());
        if (level.status) level.status = level.Start(level.own);
        return true;
    }();
    (void)made;
    return level;
}

// The desktop context held to the ES level, as WebGL2 has it: no swizzles.
Level& DesktopAsWebGl() {
    static Level level;
    static bool made = [] {
        level.status = level.own.InitHeadless(GpuApi::Desktop);
        if (level.status) level.status = level.own.LimitToEs3(false);
        if (level.status) level.status = level.Start(level.own);
        return true;
    }();
    (void)made;
    return level;
}

// Pixels as read: RGBA rows, bottom up (GL) or top down (a PNG).
struct Picture {
    int width = kWidth, height = kHeight;
    bool bottomUp = true;
    std::vector<uint8_t> rgba;
};

// Pictures outlive the run (the test's own temporary folder does not):
// FISHING_PICTURES names the folder, else es-level-pictures in the working
// folder (build/tests under ctest).
std::string PicturePath(const std::string& name) {
    const char* dir = std::getenv("FISHING_PICTURES");
    std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : std::filesystem::current_path() / "es-level-pictures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return (folder / name).string();
}

// Two pictures of one size next to each other (GL 4.3 left).
std::vector<uint8_t> SideBySide(const Picture& left, const Picture& right) {
    const size_t row = static_cast<size_t>(left.width) * 4;
    std::vector<uint8_t> out(row * 2 * static_cast<size_t>(left.height));
    for (size_t y = 0; y < static_cast<size_t>(left.height); ++y) {
        std::copy_n(&left.rgba[y * row], row, &out[y * row * 2]);
        std::copy_n(&right.rgba[y * row], row, &out[y * row * 2 + row]);
    }
    return out;
}

// Within `channel` per pixel on all but `share` of the pixels. Always writes
// the pair side by side; on failure also the map of differing pixels.
::testing::AssertionResult SamePicture(const std::string& name, const Picture& gl, const Picture& es,
                                       int channel = kChannel, double share = kShare) {
    if (gl.width != es.width || gl.height != es.height || gl.rgba.size() != es.rgba.size() || gl.rgba.empty())
        return ::testing::AssertionFailure() << name << ": pictures of different sizes";
    int differing = 0, worst = 0, firstX = -1, firstY = -1;
    std::vector<uint8_t> map(gl.rgba.size(), 0);
    for (size_t i = 0; i < gl.rgba.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(gl.rgba[i + c]) - int(es.rgba[i + c])));
        worst = std::max(worst, d);
        map[i + 3] = 255;
        if (d > channel) {
            if (differing++ == 0) {
                const int pixel = static_cast<int>(i / 4);
                firstX = pixel % gl.width;
                firstY = gl.bottomUp ? gl.height - 1 - pixel / gl.width : pixel / gl.width;
            }
            map[i] = 255;
        }
    }
    const double found = double(differing) / (double(gl.width) * gl.height);
    const std::string both = PicturePath(name + "_gl43_es30.png");
    (void)Screenshot::WritePng(both, gl.width * 2, gl.height, SideBySide(gl, es), gl.bottomUp);
    const std::string diff = PicturePath(name + "_differing.png");
    (void)Screenshot::WritePng(diff, gl.width, gl.height, map, gl.bottomUp);
    if (found <= share)
        return ::testing::AssertionSuccess() << name << ": " << differing << " pixels (" << found * 100
                                             << " %) differ by more than " << channel << ", worst channel " << worst;
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels (" << found * 100
                                         << " %) differ by more than " << channel << " (at most " << share * 100
                                         << " % may), the first at (" << firstX << ", " << firstY
                                         << ") from the top left, worst channel " << worst << "; GL 4.3 | ES 3.0 in "
                                         << both << ", the differing pixels in " << diff;
}

// The scenes, built on whichever level is current. Each returns the picture.
struct Scenes {
    Level& level;
    Mesh ground = Primitives::Plane({30, 30}, 4, 4);
    Mesh box = Primitives::Box({1.6f, 1.6f, 1.6f});
    Mesh pillar = Primitives::Box({1, 4, 1});
    Mesh sphere = Primitives::Sphere(1.0f, 14, 10);
    Mesh sea = Primitives::Plane({60, 60}, 40, 40);
    Mesh fish = Primitives::Fish(1.0f, {1, 0.5f, 0.1f, 1}, {1, 0.9f, 0.7f, 1});

    explicit Scenes(Level& l) : level(l) {}

    FrameSettings Camera() const {
        FrameSettings f;
        f.view = Mat4::LookAt({0, 11, -15}, {0, 0.5f, 0});
        f.projection = Mat4::Perspective(55, float(kWidth) / kHeight, 0.3f, 120);
        f.clearColor = {0.5f, 0.7f, 0.9f, 1};
        f.sunDirection = Vec3{1, -1, 0.4f}.normalized();
        f.shadowCenter = Vec3::zero();
        f.shadowExtent = 14;
        f.time = 2.25f;
        return f;
    }

    // Also the check that the level's draw used nothing its context refuses.
    Picture Read() {
        Picture p;
        EXPECT_TRUE(level.target.ReadPixels(p.rgba));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return p;
    }

    // Lit, shadow-casting objects on a lit ground: flat shading, the sun's
    // depth map and its four-tap filter.
    Picture LitAndShadowed() {
        Renderer& r = level.renderer;
        auto lit = r.GetShader("lit");
        Material groundMat(lit), red(lit), blue(lit), yellow(lit), white(lit);
        groundMat.color = {0.55f, 0.6f, 0.5f, 1};
        red.color = {0.9f, 0.12f, 0.1f, 1};
        blue.color = {0.1f, 0.25f, 0.95f, 1};
        yellow.color = {0.95f, 0.85f, 0.1f, 1};
        white.color = {0.9f, 0.9f, 0.9f, 1};
        r.BeginFrame(level.target, Camera());
        r.Draw(ground, groundMat, Mat4::identity());
        r.Draw(box, red, Mat4::TRS({-4, 0.8f, 1}, Quat::Yaw(30), Vec3::one()));
        r.Draw(sphere, blue, Mat4::Translate({4, 1.0f, 2}));
        r.Draw(box, yellow, Mat4::Translate({-2, 0.8f, -4}));
        r.Draw(pillar, white, Mat4::Translate({0, 2, 0}));
        r.EndFrame();
        EXPECT_GT(r.stats().shadowDrawCalls, 0);
        return Read();
    }

    // The sea (waves, crests, glint, transparency over a lit sea floor) with
    // an instanced school swimming in it and casting shadows on the floor;
    // the draw takes records 500.. (a start instance) and 3000 of them.
    Picture SeaAndSchool() {
        Renderer& r = level.renderer;
        Material floor(r.GetShader("lit")), water(r.GetShader("water")), school(r.GetShader("fish_instanced"));
        floor.color = {0.85f, 0.78f, 0.55f, 1};
        water.color = {0.16f, 0.55f, 0.78f, 0.6f};
        water.transparent = true;
        water.castShadows = false;
        std::vector<FishRecord> records(4000);
        for (size_t i = 0; i < records.size(); ++i) {
            const float a = float(i) * 0.618f, d = 1.5f + std::fmod(float(i) * 0.37f, 9.0f);
            records[i] = {{d * std::cos(a), -1.2f - float(i % 5) * 0.3f, d * std::sin(a)},
                          {-std::sin(a), 0.1f, std::cos(a)},
                          3,
                          2,
                          float(i % 10),
                          0.45f};
        }
        // Records before 500 would sit where the camera looks: the start
        // instance must skip them.
        for (size_t i = 0; i < 500; ++i) records[i].position = {0, 6, -8};
        GraphicsBuffer buffer(GraphicsBuffer::Kind::Structured, static_cast<int>(records.size()), sizeof(FishRecord));
        EXPECT_TRUE(buffer.SetData(std::span<const FishRecord>(records)));
        GraphicsBuffer args = GraphicsBuffer::IndirectArguments(fish.GetIndexCount(0), 3000, 0, 0, 500);
        school.SetBuffer("fishBuffer", buffer);
        MaterialPropertyBlock block;
        block.SetFloat("_UniqueID", 0.3f);
        r.BeginFrame(level.target, Camera());
        r.Draw(ground, floor, Mat4::Translate({0, -3, 0}));
        r.DrawMeshInstancedIndirect(fish, 0, school, Bounds({0, -2, 0}, {30, 6, 30}), args, &block);
        r.Draw(sea, water, Mat4::identity());
        r.EndFrame();
        EXPECT_EQ(r.stats().drawCalls, 3);
        return Read();
    }

    // The UI's quads: an alpha-only glyph-like texture (the swizzle), a
    // colour texture and plain quads, blended over the sky.
    Picture Overlay() {
        Renderer& r = level.renderer;
        std::vector<uint8_t> alpha(32 * 32), rgba(16 * 16 * 4);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) alpha[size_t(y * 32 + x)] = uint8_t((x * 8) ^ (y * 8));
        for (size_t i = 0; i < 256; ++i) {
            rgba[i * 4] = uint8_t(i);
            rgba[i * 4 + 1] = uint8_t(255 - i);
            rgba[i * 4 + 2] = uint8_t((i * 7) & 255);
            rgba[i * 4 + 3] = 255;
        }
        Texture glyphs(32, 32, alpha.data(), Texture::Format::Alpha8, Texture::Filter::Nearest);
        Texture colours(16, 16, rgba.data(), Texture::Format::Rgba8, Texture::Filter::Nearest);
        // A region update goes through the same upload path as the first.
        std::vector<uint8_t> patch(8 * 8, 255);
        EXPECT_TRUE(glyphs.UpdateRegion(4, 4, 8, 8, patch.data()));
        FrameSettings f = Camera();
        r.BeginFrame(level.target, f);
        r.DrawScreenQuad({10, 10, 120, 120}, {1, 0.9f, 0.2f, 1}, &glyphs);
        r.DrawScreenQuad({140, 10, 120, 120}, {1, 1, 1, 1}, &colours);
        r.DrawScreenQuad({10, 150, 250, 60}, {0.1f, 0.2f, 0.3f, 0.6f});
        r.DrawScreenQuad({30, 230, 200, 200}, {1, 1, 1, 0.8f}, &glyphs, {0.25f, 0.25f, 0.5f, 0.5f});
        r.EndFrame();
        return Read();
    }
};

struct Case {
    const char* name;
    Picture (Scenes::*draw)();
};
const Case kCases[] = {
    {"lit_shadowed", &Scenes::LitAndShadowed},
    {"sea_school", &Scenes::SeaAndSchool},
    {"overlay", &Scenes::Overlay},
};

void Compare(Level& es, const char* levelName) {
    Level& gl = Gl43();
    if (!gl.status) GTEST_SKIP() << gl.status.reason;
    if (!es.status) GTEST_SKIP() << levelName << ": " << es.status.reason;
    EXPECT_FALSE(es.renderer.capabilities().compute);
    EXPECT_FALSE(es.renderer.capabilities().indirectDraw);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        gl.context->MakeCurrent();
        while (glGetError() != GL_NO_ERROR) {}
        Picture a;
        {
            Scenes s(gl);
            a = (s.*c.draw)();
        }
        es.context->MakeCurrent();
        while (glGetError() != GL_NO_ERROR) {}
        Picture b;
        {
            Scenes s(es);
            b = (s.*c.draw)();
        }
        ::testing::AssertionResult same = SamePicture(std::string(levelName) + "_" + c.name, a, b);
        EXPECT_TRUE(same);
        if (same) std::printf("%s\n", same.message());
    }
    gputest::Context().MakeCurrent();
}

TEST(EsLevel, AnEsContextDrawsThePicturesOfTheGl43Level) {
    Level& es = Es();
    if (es.status) {
        EXPECT_TRUE(es.context->IsEs()) << es.context->Version();
        EXPECT_EQ(es.context->Capabilities().level, GpuLevel::Es30);
        EXPECT_FALSE(es.context->SupportsCompute()) << "an ES context is taken at 3.0, whatever it offers";
    }
    Compare(es, "es");
}

TEST(EsLevel, TheDesktopContextHeldToWebGl2sSetDrawsTheSamePictures) {
    Level& es = DesktopAsWebGl();
    if (es.status) {
        EXPECT_FALSE(es.context->Capabilities().swizzle);
        EXPECT_FALSE(es.context->Capabilities().programUniform);
    }
    Compare(es, "webgl");
}

// What ES 3.0 cannot draw is refused with a reason, not drawn wrong: records
// the material never gave, a base vertex, arguments whose counts the CPU
// does not know.
TEST(EsLevel, InstancedDrawsItCannotMakeAreRefusedWithAReason) {
    Level& es = Es();
    if (!es.status) GTEST_SKIP() << es.status.reason;
    es.context->MakeCurrent();
    Mesh fish = Primitives::Fish(1.0f, {1, 0.5f, 0.1f, 1}, {1, 0.9f, 0.7f, 1});
    Material school(es.renderer.GetShader("fish_instanced"));
    GraphicsBuffer records(GraphicsBuffer::Kind::Structured, 10, sizeof(FishRecord));
    // Arguments copied in from a buffer of plain records: only the GPU knows them.
    GraphicsBuffer gpuMade(GraphicsBuffer::Kind::Structured, 1, 20);
    GraphicsBuffer unknown = GraphicsBuffer::IndirectArguments(fish.GetIndexCount(0), 10);
    ASSERT_TRUE(unknown.CopyFrom(gpuMade, 1));
    struct Case {
        const char* what;
        bool giveRecords;
        const GraphicsBuffer* args;
        const char* says;
    };
    GraphicsBuffer plain = GraphicsBuffer::IndirectArguments(fish.GetIndexCount(0), 10);
    GraphicsBuffer based = GraphicsBuffer::IndirectArguments(fish.GetIndexCount(0), 10, 0, 4);
    const Case cases[] = {
        {"no records", false, &plain, "reads instance records from \"fishBuffer\""},
        {"a base vertex", true, &based, "base vertex"},
        {"unknown counts", true, &unknown, "the CPU does not hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material m = school;
        if (c.giveRecords) m.SetBuffer("fishBuffer", records);
        ScopedLogCapture log;
        es.renderer.BeginFrame(es.target, Scenes(es).Camera());
        es.renderer.DrawMeshInstancedIndirect(fish, 0, m, Bounds({0, 0, 0}, {100, 100, 100}), *c.args);
        es.renderer.EndFrame();
        EXPECT_EQ(es.renderer.stats().drawCalls, 0);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.says));
    }
    gputest::Context().MakeCurrent();
}

// The ES form of a source: what the driver sees and what it gives C++ to set.
TEST(EsForm, TakesBindingsAndInitialisersOutAndKeepsLineNumbers) {
    std::string text =
        "#version 430 core\n"
        "layout(std140, binding = 0) uniform FrameData {\n"
        "    vec4 a;\n"
        "};\n"
        "layout(binding = 7) uniform sampler2DShadow uShadowMap;\n"
        "uniform vec4 _Color = vec4(1.0);\n"
        "uniform vec4 _Crest = vec4(0.5, 0.25, -1, 2e-1);  // a comment stays\n"
        "uniform float _Height = 0.18;\n"
        "uniform int _Count = 3;\n"
        "uniform float _Plain;\n"
        "void main() {}\n";
    ShaderCompiler::EsLayout layout;
    ASSERT_TRUE(ShaderCompiler::ToEsForm(text, "t.vert", layout));
    EXPECT_EQ(text.rfind("#version 300 es\n", 0), 0u) << text;
    EXPECT_NE(text.find("precision highp float;"), std::string::npos);
    EXPECT_NE(text.find("precision highp sampler2DShadow;"), std::string::npos);
    EXPECT_NE(text.find("#define NO_STORAGE_BUFFERS"), std::string::npos);
    EXPECT_NE(text.find("#line 2 0\nlayout(std140) uniform FrameData {"), std::string::npos) << text;
    EXPECT_NE(text.find("\nuniform sampler2DShadow uShadowMap;"), std::string::npos) << text;
    EXPECT_NE(text.find("\nuniform vec4 _Color;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nuniform vec4 _Crest;  // a comment stays\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("binding"), std::string::npos) << text;
    EXPECT_EQ(text.find(" = "), std::string::npos) << text;

    ASSERT_EQ(layout.bindings.size(), 2u);
    EXPECT_EQ(layout.bindings[0].name, "FrameData");
    EXPECT_EQ(layout.bindings[0].binding, 0);
    EXPECT_EQ(layout.bindings[1].name, "uShadowMap");
    EXPECT_EQ(layout.bindings[1].binding, 7);
    ASSERT_EQ(layout.initials.size(), 4u);
    const float color[4] = {1, 1, 1, 1}, crest[4] = {0.5f, 0.25f, -1, 0.2f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(layout.initials[0].values[i], color[i]);
        EXPECT_FLOAT_EQ(layout.initials[1].values[i], crest[i]);
    }
    EXPECT_EQ(layout.initials[1].components, 4);
    EXPECT_FLOAT_EQ(layout.initials[2].values[0], 0.18f);
    EXPECT_EQ(layout.initials[2].components, 1);
    EXPECT_TRUE(layout.initials[3].integer);
    EXPECT_FLOAT_EQ(layout.initials[3].values[0], 3);
}

TEST(EsForm, RefusesWhatItCannotSetFromCpp) {
    struct Bad {
        const char* line;
        const char* says;
    };
    const Bad cases[] = {
        {"uniform float _K = 2.0 * 3.0;", "_K's initialiser"},
        {"uniform vec3 _V = vec3(1.0, 2.0);", "_V's initialiser"},
        {"uniform vec2 _W = vec3(1.0);", "_W's initialiser"},
        {"uniform mat4 _M = mat4(1.0);", "_M's initialiser"},
        {"layout(std430, binding = 2) buffer Data { float d[]; };", "a binding the ES form cannot give"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.line);
        std::string text = std::string("#version 430 core\n\n") + b.line + "\nvoid main() {}\n";
        ShaderCompiler::EsLayout layout;
        GpuStatus s = ShaderCompiler::ToEsForm(text, "bad.frag", layout);
        ASSERT_FALSE(s);
        EXPECT_NE(s.reason.find("bad.frag:3"), std::string::npos) << s.reason;
        EXPECT_NE(s.reason.find(b.says), std::string::npos) << s.reason;
    }
    std::string noVersion = "void main() {}\n";
    ShaderCompiler::EsLayout layout;
    EXPECT_FALSE(ShaderCompiler::ToEsForm(noVersion, "v.frag", layout));
}

// On the ES level the initial values and sampler units reach the program
// from C++ and read back as the GL 4.3 level's initialisers do.
TEST(EsForm, ProgramsReadTheirInitialValuesOnBothLevels) {
    const std::string vs =
        "#version 430 core\n"
        "layout(location = 0) in vec3 aPosition;\n"
        "void main() { gl_Position = vec4(aPosition, 1.0); }\n";
    const std::string fs =
        "#version 430 core\n"
        "layout(binding = 5) uniform sampler2D uTex;\n"
        "uniform vec4 _Tint = vec4(0.25, 0.5, 0.75, 1.0);\n"
        "uniform float _Gain = 3.5;\n"
        "out vec4 fragColor;\n"
        "void main() { fragColor = texture(uTex, vec2(0.5)) * _Tint * _Gain; }\n";
    for (Level* level : {&Gl43(), &Es(), &DesktopAsWebGl()}) {
        if (!level->status) continue;
        level->context->MakeCurrent();
        SCOPED_TRACE(GpuLevelName(level->context->Capabilities().level));
        Shader shader;
        ASSERT_TRUE(shader.LoadFromSource("initials", vs, fs));
        const ProgramInterface& iface = shader.main().interface;
        const ProgramInterface::Uniform* tint = iface.FindUniform("_Tint");
        const ProgramInterface::Uniform* gain = iface.FindUniform("_Gain");
        const ProgramInterface::Uniform* tex = iface.FindUniform("uTex");
        ASSERT_TRUE(tint && gain && tex);
        EXPECT_FLOAT_EQ(tint->initial[1], 0.5f);
        EXPECT_FLOAT_EQ(tint->initial[2], 0.75f);
        EXPECT_FLOAT_EQ(gain->initial[0], 3.5f);
        EXPECT_EQ(tex->initialInt[0], 5);
    }
    gputest::Context().MakeCurrent();
}


// The game itself, as the runner draws it headless: the start screen, "Main"
// after three seconds and the README's catch, on the desktop context and on
// an ES one.
// "Main"'s open-sea school computes on the GPU at GL 4.3 and on the CPU at
// ES 3.0, so its fish swim a little apart: the share allowed is for them.
struct GameFrame {
    const char* name;
    std::string args;
    double share;
};

Picture RunAndCapture(const std::string& api, const GameFrame& f, std::string& output) {
    const std::string png = PicturePath(std::string("game_") + f.name + "_" + api + ".png");
    std::filesystem::remove(png);
    ProcessRun r = testsupport::RunCommand("MESA_GLES_VERSION_OVERRIDE=3.0 FISHING_GL=" + api + " " + FISHING_EXE + " --headless --dt 0.02 --seed 1 " +
                                           f.args + " --store " + PicturePath(std::string("game_") + f.name + "_" +
                                                                              api + ".db") +
                                           " --screenshot " + png);
    output = r.output;
    Picture p;
    p.bottomUp = false;
    if (std::optional<RgbaImage> image = ReadPngFile(png)) {
        p.width = image->width;
        p.height = image->height;
        p.rgba = std::move(image->pixels);
    }
    return p;
}

TEST(EsLevel, TheGamesFramesOnAnEsContextMatchTheGl43Ones) {
    if (!Es().status) GTEST_SKIP() << "no OpenGL ES context: " << Es().status.reason;
    const GameFrame frames[] = {
        {"start", "--frames 10", kShare},
        {"main", "--scene Main --frames 150", 0.005},
        // The README's catch: sailing through the sardines, a full hold.
        {"catch", "--scene Main --frames 440 --input-script " + std::string(FISHING_CONTENT_DIR) + "/../docs/screenshots/catch.txt",
         0.005},
    };
    for (const GameFrame& f : frames) {
        SCOPED_TRACE(f.name);
        for (const char* db : {"gl", "es"}) {
            const std::string base = PicturePath(std::string("game_") + f.name + "_" + db + ".db");
            for (const char* suffix : {"", "-wal", "-shm", ".bak", ".events"}) std::filesystem::remove(base + suffix);
        }
        // The two runs are separate processes: side by side.
        std::string glOut, esOut;
        auto esRun = std::async(std::launch::async, [&] { return RunAndCapture("es", f, esOut); });
        Picture gl = RunAndCapture("gl", f, glOut);
        Picture es = esRun.get();
        if (glOut.find("nothing is drawn") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << glOut;
        ASSERT_FALSE(gl.rgba.empty()) << glOut;
        ASSERT_FALSE(es.rgba.empty()) << esOut;
        EXPECT_NE(esOut.find("OpenGL ES 3.0 level"), std::string::npos) << esOut;
        if (std::string(f.name) == "main") {
            // The open-sea school falls back to the CPU, and only there.
            EXPECT_NE(esOut.find("cannot compute on the GPU"), std::string::npos) << esOut;
            EXPECT_EQ(glOut.find("cannot compute on the GPU"), std::string::npos) << glOut;
        }
        ::testing::AssertionResult same = SamePicture(std::string("game_") + f.name, gl, es, kChannel, f.share);
        EXPECT_TRUE(same);
        if (same) std::printf("%s\n", same.message());
    }
}

}  // namespace

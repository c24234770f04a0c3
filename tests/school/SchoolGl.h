#pragma once
// One headless OpenGL context for the school tests, made on first use; tests
// that need compute skip with the reason where none can be made.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/gpu/GLContext.h"
#include "platform/math/Mat4.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

namespace schooltest {

struct Gl {
    eng::GLContext context;
    eng::GpuStatus status;
};
inline Gl& SharedGl() {
    static Gl gl;
    static bool made = (gl.status = gl.context.InitHeadless(eng::GpuApiFromEnvironment()), true);
    (void)made;
    return gl;
}

// A test world drawn into a 160 x 120 target through its render system,
// without shadows, seen from `eye` toward the origin (Init, under
// SCHOOL_REQUIRE_COMPUTE's context).
struct DrawnWorld {
    eng::Renderer renderer;
    eng::RenderTarget target;
    testsupport::TestWorld t;
    eng::RenderSystem* render = nullptr;

    ::testing::AssertionResult Init(eng::Vec3 eye, float farPlane) {
        if (!renderer.Init()) return ::testing::AssertionFailure() << "no renderer";
        if (!target.Create(160, 120)) return ::testing::AssertionFailure() << "no 160 x 120 target";
        render = &t.world().GetSystem<eng::RenderSystem>();
        render->Attach(&renderer, &target);
        render->settings.shadows = false;
        render->settings.view = eng::Mat4::LookAt(eye, {0, 0, 0}, eng::Vec3::up());
        render->settings.projection = eng::Mat4::Perspective(50, 160.0f / 120.0f, 0.5f, farPlane);
        return ::testing::AssertionSuccess();
    }
};

}  // namespace schooltest

#define SCHOOL_REQUIRE_COMPUTE()                                                                                \
    do {                                                                                                        \
        schooltest::Gl& gl_ = schooltest::SharedGl();                                                           \
        if (!gl_.status) GTEST_SKIP() << "no OpenGL context: " << gl_.status.reason;                            \
        gl_.context.MakeCurrent();                                                                              \
        if (!gl_.context.SupportsCompute()) GTEST_SKIP() << "no OpenGL 4.3 in " << gl_.context.Version();      \
    } while (0)
// Drawing only (the renderer runs on either level; FISHING_GL=es runs these
// on an ES context, where every school computes on the CPU).
#define SCHOOL_REQUIRE_GL()                                                                                     \
    do {                                                                                                        \
        schooltest::Gl& gl_ = schooltest::SharedGl();                                                           \
        if (!gl_.status) GTEST_SKIP() << "no OpenGL context: " << gl_.status.reason;                            \
        gl_.context.MakeCurrent();                                                                              \
    } while (0)

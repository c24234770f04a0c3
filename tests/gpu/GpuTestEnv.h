#pragma once
// One headless GL context per test program, made on first use. Tests that
// need GL call RequireCompute() (or RequireGL()) and skip with the reason
// when this machine cannot make one. FISHING_GL=es makes it an OpenGL ES
// context (the renderer's ES 3.0 level), gl-as-es the desktop one held there.
#include <gtest/gtest.h>

#include "platform/gpu/GLContext.h"

namespace gputest {

struct Env {
    eng::GLContext context;
    eng::GpuStatus status;
};

inline Env& Shared() {
    static Env env;
    static bool made = (env.status = env.context.InitHeadless(eng::GpuApiFromEnvironment()), true);
    (void)made;
    return env;
}

inline eng::GLContext& Context() { return Shared().context; }

}  // namespace gputest

// Skips the calling test when no GL 3.3 / 4.3 context can be made.
#define GPUTEST_REQUIRE_GL()                                                              \
    do {                                                                                 \
        auto& env_ = gputest::Shared();                                                  \
        if (!env_.status) GTEST_SKIP() << "no OpenGL context: " << env_.status.reason;   \
        env_.context.MakeCurrent();                                                      \
    } while (0)
#define GPUTEST_REQUIRE_COMPUTE()                                                                        \
    do {                                                                                                \
        GPUTEST_REQUIRE_GL();                                                                           \
        if (!gputest::Context().SupportsCompute())                                                      \
            GTEST_SKIP() << "OpenGL 4.3 needed for compute, got " << gputest::Context().Version();      \
    } while (0)

#pragma once
// One headless OpenGL context for the school tests, made on first use; tests
// that need compute skip with the reason where none can be made.
#include <gtest/gtest.h>

#include "platform/gpu/GLContext.h"

namespace schooltest {

struct Gl {
    eng::GLContext context;
    eng::GpuStatus status;
};
inline Gl& SharedGl() {
    static Gl gl;
    static bool made = (gl.status = gl.context.InitHeadless(), true);
    (void)made;
    return gl;
}

}  // namespace schooltest

#define SCHOOL_REQUIRE_COMPUTE()                                                                                \
    do {                                                                                                        \
        schooltest::Gl& gl_ = schooltest::SharedGl();                                                           \
        if (!gl_.status) GTEST_SKIP() << "no OpenGL context: " << gl_.status.reason;                            \
        gl_.context.MakeCurrent();                                                                              \
        if (!gl_.context.SupportsCompute()) GTEST_SKIP() << "no OpenGL 4.3 in " << gl_.context.Version();      \
    } while (0)

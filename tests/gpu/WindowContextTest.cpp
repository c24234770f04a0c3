/*
 * Checks that a GL context can be made on an SDL window, drawn with, read back and torn down. The
 * inner block sets the order of teardown: the context is destroyed first, then its window, then
 * the video subsystem. A second test passes a null window and expects a false status with a reason
 * and an invalid context. A machine without GL, SDL video or a GL window skips the first test
 * instead of failing it.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "GpuTestEnv.h"
#include "platform/gpu/GLContext.h"
#include "platform/render/RenderTarget.h"

#include <epoxy/gl.h>

namespace {

using eng::GLContext;

// The windowed path, on SDL's offscreen video driver: the context comes up,
// draws into the window's default framebuffer and reads it back; the
// headless context the other tests share is current again afterwards.
TEST(WindowContext, DrawsIntoTheWindowFramebuffer) {
    GPUTEST_REQUIRE_GL();
    // The last argument, 0, leaves a driver already chosen in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL window: " << SDL_GetError();
    }
    {
        GLContext context;
        eng::GpuStatus s = context.InitForWindow(window);
        if (s) {
            EXPECT_EQ(GLContext::Current(), &context);
            EXPECT_FALSE(context.IsHeadless());
            EXPECT_FALSE(context.Renderer().empty());
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(window, &w, &h);
            eng::RenderTarget target = eng::RenderTarget::Window(w, h);
            target.Bind();
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            std::vector<uint8_t> pixels;
            ASSERT_TRUE(target.ReadPixels(pixels));
            // Four bytes a pixel: a 64 x 48 drawable gives 12288.
            ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h * 4));
            EXPECT_EQ(pixels[0], 255);
            EXPECT_EQ(pixels[1], 0);
            context.SwapBuffers();
        } else {
            ADD_FAILURE() << "the offscreen window made no GL context: " << s.reason;
        }
    }
    EXPECT_EQ(GLContext::Current(), nullptr) << "a destroyed context is no longer current";
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // No context is current at this point, so the shared one is made current by hand for the tests
    // that follow.
    ASSERT_TRUE(gputest::Context().MakeCurrent());
    EXPECT_EQ(GLContext::Current(), &gputest::Context());
}

TEST(WindowContext, NoWindowIsAFailureWithAReason) {
    GLContext context;
    eng::GpuStatus s = context.InitForWindow(nullptr);
    EXPECT_FALSE(s);
    EXPECT_FALSE(s.reason.empty());
    EXPECT_FALSE(context.IsValid());
}

}  // namespace

// What the game draws, looked at as a player sees it: the `fishing`
// executable plays a few seconds headless and writes its last frame, and the
// test reads the picture.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameProcess.h"
#include "SaveFile.h"
#include "TestPaths.h"

namespace {

using testsupport::ProcessRun;
using testsupport::SaveFile;

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    std::array<int, 3> At(int x, int y) const {
        const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // Mean colour of a block of pixels.
    std::array<double, 3> Mean(int x0, int y0, int x1, int y1) const {
        std::array<double, 3> sum{};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) sum[c] += At(x, y)[c];
        const double n = static_cast<double>(x1 - x0) * (y1 - y0);
        return {sum[0] / n, sum[1] / n, sum[2] / n};
    }
};

// Plays "Main" from `save` with `script` for `frames` frames of 0.02 s and
// reads the last frame; skips the test where nothing can be drawn.
Picture Shoot(const SaveFile& save, const std::string& script, int frames, const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string scriptFile = (dir / (name + "-" + std::to_string(::getpid()) + ".txt")).string();
    const std::string png = (dir / (name + "-" + std::to_string(::getpid()) + ".png")).string();
    std::ofstream(scriptFile) << script;
    std::filesystem::remove(png);
    ProcessRun r = testsupport::RunFishing("--headless --dt 0.02 --seed 1 --frames " + std::to_string(frames) +
                                           " --scene Main --store " + save.path() + " --input-script " + scriptFile +
                                           " --screenshot " + png);
    std::filesystem::remove(scriptFile);
    Picture pic;
    if (r.output.find("nothing is drawn") != std::string::npos) return pic;
    EXPECT_EQ(r.code, 0) << r.output;
    int n = 0;
    pic.pixels.reset(stbi_load(png.c_str(), &pic.width, &pic.height, &n, 4));
    EXPECT_NE(pic.pixels, nullptr) << r.output;
    std::filesystem::remove(png);
    return pic;
}

// The top-right corner of the game's frame is open sea seen far off. It once
// showed a dark speckled stain in every frame: not the shadow lookup (the
// frame was the same without shadows) but the decorative open-sea school,
// three thousand dark fish parked just where the home island's view meets
// the horizon, each a few pixels there. The corner must be the sea's own
// colour, as the sea at the top left of the same frame: no pixel darker than
// it by more than the waves' shading, and the mean close to its mean.
TEST(PictureTest, TheTopRightCornerOfTheFrameIsOpenSea) {
    struct Case {
        const char* name;
        int playerMode;  // 0 on foot, 1 aboard
        const char* script;
        int frames;
    };
    const Case cases[] = {
        {"corner-on-foot", 0, "0.5 stick 0 1\n1.6 stick 0 0\n", 100},  // a few steps up the home island's path
        {"corner-at-pier-end", 0, "0.2 stick 0 1\n2.8 stick 0 0\n", 160},
        {"corner-aboard", 1, "", 60},  // aboard at the north dock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFile save(c.name);
        save.SetInt("PlayerMode", c.playerMode);
        Picture pic = Shoot(save, c.script, c.frames, c.name);
        if (!pic.pixels) {
            if (::testing::Test::HasFailure()) return;
            GTEST_SKIP() << "no OpenGL here";
        }
        ASSERT_GE(pic.width, 300);
        // The sea between the gear and the coin counter, above both.
        const auto sea = pic.Mean(70, 0, 170, 18);
        EXPECT_GT(sea[2], sea[0] + 100) << "the reference is the blue sea";
        const int x0 = pic.width - 80, y0 = 0, x1 = pic.width, y1 = 40;
        const auto corner = pic.Mean(x0, y0, x1, y1);
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(corner[ch], sea[ch], 20.0) << "channel " << ch;
        int dark = 0, worstX = 0, worstY = 0, worst = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto p = pic.At(x, y);
                int below = 0;
                for (int ch = 0; ch < 3; ++ch) below = std::max(below, static_cast<int>(sea[ch]) - p[ch]);
                if (below > 25) ++dark;
                if (below > worst) worst = below, worstX = x, worstY = y;
            }
        EXPECT_EQ(dark, 0) << "pixels darker than the sea; the darkest by " << worst << " at (" << worstX << ", "
                           << worstY << ")";
    }
}

// The README's pictures are drawn by tools/screenshots; a change that alters
// what the game draws leaves them stale until they are made again. The
// software driver draws the same bytes run after run, so the check is exact.
TEST(PictureTest, TheReadmePicturesAreWhatTheBuildDraws) {
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "sqlite3 is not installed";
    const std::filesystem::path source = std::filesystem::path(FISHING_TEST_DATA).parent_path().parent_path();
    const std::filesystem::path build = std::filesystem::path(FISHING_EXE).parent_path().parent_path();
    ProcessRun r = testsupport::RunCommand((source / "tools" / "screenshots").string() + " --check " + build.string());
    if (r.output.find("nothing is drawn") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace

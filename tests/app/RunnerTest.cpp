/*
 * Runs the game's executable with real command lines and judges each run from outside, by its exit
 * code, its printed text and the files it leaves. Most tests build one argument string, pass it
 * through Fishing and search the returned output for fragments of messages, so rewording a message
 * in the game can break a test here. Saves and pictures go to the temp directory under names
 * carrying the test's process id, and are deleted before a run so that a file found afterwards was
 * made by it. Tests that need drawn pixels skip themselves when the game reports that it has no
 * OpenGL.
 */
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "TestPaths.h"
#include "platform/content/ContentDir.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace {

using testsupport::ProcessRun;

ProcessRun Fishing(const std::string& args) { return testsupport::RunFishing(args); }

// Being a std::string, it can be joined with + to the literals around it when a command line is
// built.
const std::string kTestData = FISHING_TEST_DATA;

// Returns a path at which no file exists. A second call with the same name yields the same path
// and deletes what the run in between left there, so a test that checks the file afterwards must
// keep the first result.
std::string TempStore(const char* name) {
    // The process id keeps test processes running side by side from sharing a save.
    auto p = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(p);
    return p.string();
}

// The frame count ends the run without any input. Exit code 0 together with the save file shows
// that the game started, opened its store and left normally.
TEST(RunnerTest, RunsATestSceneForAFixedNumberOfFrames) {
    std::string store = TempStore("runner");
    ProcessRun r =
        Fishing("--headless --frames 100 --dt 0.02 --seed 7 --content " + kTestData + " --scene Tiny --store " + store);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(store)) << r.output;
    std::filesystem::remove(store);
}

// Each message is matched as a substring of the output, so a case pins only the part that
// identifies the mistake.
TEST(RunnerTest, BadCommandLinesExitNonZeroSayingWhatWasWrong) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Each line should hold a single mistake, or another complaint could come first: the zero
    // cycle count is given a store, and the cycle count without a store is a valid number. The
    // first malformed size pins the whole message and the later ones only the quoted value. They
    // cover an empty half, a capital X, a sign, a third part, 32 below the minimum of 64, 9000
    // above the maximum of 8192, and a width too large for 32 bits.
    const Case cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--frames ten", "--frames needs a whole number"},
        {"--dt -1", "--dt needs seconds"},
        {"--dt", "--dt needs a frame delta"},
        {"--seed 1.5", "--seed needs a whole number"},
        {"--scene ../etc", "--scene takes a scene name"},
        {"--autoplay-cycles 0 --store x.db", "--autoplay-cycles needs a whole number from 1"},
        {"--autoplay-cycles 2", "--autoplay-cycles needs --store FILE"},
        {"--autoplay-seconds -5", "--autoplay-seconds needs seconds greater than 0"},
        {"--autoplay-pictures /tmp/p --no-draw", "--autoplay-pictures needs the frames drawn"},
        {"--size", "--size needs a size WIDTHxHEIGHT"},
        {"--size 390", "--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192 (such as 390x844), got '390'"},
        {"--size 390x", "got '390x'"},
        {"--size x844", "got 'x844'"},
        {"--size 390X844", "got '390X844'"},
        {"--size -390x844", "got '-390x844'"},
        {"--size 390x844x2", "got '390x844x2'"},
        {"--size 32x844", "got '32x844'"},
        {"--size 390x9000", "got '390x9000'"},
        {"--size 99999999999x844", "got '99999999999x844'"},
    };
    for (const Case& c : cases) {
        ProcessRun r = Fishing(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
    // This command line is well formed, so the failure comes later, when the scene's file is
    // opened, and the output must name that file.
    ProcessRun missing =
        Fishing("--headless --frames 1 --content " + kTestData + " --scene Nowhere --store " + TempStore("runner-missing"));
    EXPECT_NE(missing.code, 0);
    EXPECT_NE(missing.output.find("Nowhere.json: cannot open the file"), std::string::npos) << missing.output;
}

TEST(RunnerTest, AMalformedInputScriptIsRejectedNamingTheLine) {
    auto path = std::filesystem::temp_directory_path() / ("script-" + std::to_string(::getpid()) + ".txt");
    {
        FILE* f = fopen(path.c_str(), "w");
        // The comment and the first stick line are valid; the third line has a word where the
        // numbers belong. The expected ":3" therefore also shows that comment lines are counted.
        fputs("# tour\n0.5 stick 0 1\n1.0 stick sideways\n", f);
        fclose(f);
    }
    const std::string store = TempStore("runner-script");
    ProcessRun r = Fishing("--headless --frames 5 --dt 0.02 --content " + kTestData + " --scene Tiny --store " + store +
                           " --input-script " + path.string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(path.string() + ":3"), std::string::npos) << r.output;
    // TempStore removed any earlier file, so a save found here could only come from this run.
    EXPECT_FALSE(std::filesystem::exists(store)) << "a bad script is found before the save is opened";
    std::filesystem::remove(path);
}

// A directory opens as a stream here and reads as nothing: it must not run
// as an empty script.
TEST(RunnerTest, AnInputScriptThatIsADirectoryOrMissingIsAnError) {
    const auto dir = std::filesystem::temp_directory_path();
    // The first path exists but is no file, the second does not exist; both must give exit code 2
    // and a message with the path.
    for (const std::string& script : {dir.string(), (dir / "no-such-script.txt").string()}) {
        ProcessRun r = Fishing("--headless --frames 5 --dt 0.02 --content " + kTestData + " --scene Tiny --store " +
                               TempStore("runner-dir-script") + " --input-script " + script);
        EXPECT_EQ(r.code, 2) << script << "\n" << r.output;
        EXPECT_NE(r.output.find("input script " + script), std::string::npos) << r.output;
    }
}

TEST(RunnerTest, HelpListsTheOptions) {
    ProcessRun r = Fishing("--help");
    EXPECT_EQ(r.code, 0);
    // A new option should be added to this list, which is kept by hand. Only the names are looked
    // up, so the layout and wording of the help may change freely.
    for (const char* flag : {"--headless", "--no-draw", "--frames", "--dt", "--seed", "--store", "--scene",
                             "--input-script", "--autoplay", "--autoplay-cycles", "--autoplay-seconds",
                             "--autoplay-pictures", "--screenshot", "--content", "--size"})
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

}  // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace {

TEST(RunnerTest, HeadlessRunWritesAScreenshotOfTheLitScene) {
    auto png = std::filesystem::temp_directory_path() / ("lit-" + std::to_string(::getpid()) + ".png");
    // Without this, a picture left under the same name could be loaded in place of one the run
    // failed to write.
    std::filesystem::remove(png);
    ProcessRun r = Fishing("--headless --frames 3 --dt 0.02 --seed 7 --content " + kTestData + " --scene LitScene --store " +
                           TempStore("runner-lit") + " --screenshot " + png.string());
    // Asked before anything about the picture, because a machine without OpenGL has none to load.
    if (r.output.find("nothing is drawn") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
    ASSERT_EQ(r.code, 0) << r.output;
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image deliver four bytes per pixel whatever the file holds, which the
    // i * 4 indexing below relies on; n receives the file's own channel count.
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << r.output;
    // No --size is given, so 540 by 960 is the default picture size.
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Lit, so not the exact designer colours: look for clearly red, clearly
    // blue and clearly green pixels, and for more than one colour overall.
    int red = 0, blue = 0, green = 0;
    // The UI banner across the top: the canvas is drawn over the scene.
    const unsigned char* top = pixels + (20 * w + w / 2) * 4;
    // The sample is row 20, column 270, at byte (20 * 540 + 270) * 4 = 44280. Strong red and green
    // with little blue make it yellow.
    EXPECT_GT(top[0], 230);
    EXPECT_GT(top[1], 190);
    EXPECT_LT(top[2], 80);
    for (int i = 0; i < w * h; ++i) {
        // Widened to int, so the products below are computed without wrapping at 255.
        int R = pixels[i * 4], G = pixels[i * 4 + 1], B = pixels[i * 4 + 2];
        // Each comparison adds 0 or 1. Ratios between channels are used so that shading does not
        // matter much: (200, 90, 80) counts as red since 200 exceeds both 180 and 160, while the
        // greyish (100, 90, 80) counts as nothing. No pixel can count twice, as each test needs
        // its own channel to be the largest.
        red += R > 120 && R > 2 * G && R > 2 * B;
        blue += B > 120 && B > 2 * R && B > 1.5 * G;
        green += G > 80 && G > 1.3 * R && G > 1.3 * B;
    }
    // top points into this buffer too, so neither may be read after this line.
    stbi_image_free(pixels);
    EXPECT_GT(red, 500);
    EXPECT_GT(blue, 500);
    EXPECT_GT(green, 5000);
    std::filesystem::remove(png);
}

// The picture takes the size asked for, whatever its shape.
TEST(RunnerTest, TheSizeOptionSizesTheOffscreenPicture) {
    auto png = std::filesystem::temp_directory_path() / ("sized-" + std::to_string(::getpid()) + ".png");
    // One shape is narrower than the default 540 by 960 and the other is wider, so a picture that
    // kept the default proportions would fail.
    for (auto [size, width, height] : {std::tuple{"390x844", 390, 844}, std::tuple{"768x1024", 768, 1024}}) {
        // Done on each pass, so the second size cannot be checked against the first one's file.
        std::filesystem::remove(png);
        ProcessRun r = Fishing(std::string("--headless --frames 2 --dt 0.02 --size ") + size + " --content " + std::string(FISHING_TEST_DATA) +
                               " --scene LitScene --store " + TempStore("runner-sized") + " --screenshot " + png.string());
        if (r.output.find("nothing is drawn") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
        ASSERT_EQ(r.code, 0) << r.output;
        int w = 0, h = 0, n = 0;
        // stbi_info reads the dimensions without decoding the picture, so there is no pixel buffer
        // to free.
        ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &n)) << r.output;
        EXPECT_EQ(w, width) << size;
        EXPECT_EQ(h, height) << size;
    }
    std::filesystem::remove(png);
}

}  // namespace

namespace {

TEST(RunnerTest, WithADisplayTheGameOpensAWindow) {
    // The shell returns a non-zero status when it cannot find the command.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    auto png = std::filesystem::temp_directory_path() / ("window-" + std::to_string(::getpid()) + ".png");
    // The -a option lets xvfb-run pick a free display number, so runs side by side do not collide.
    // --headless is left out on purpose: the game has to find the display itself.
    std::string cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(FISHING_EXE) +
                      " --frames 5 --dt 0.02 --content " + kTestData + " --scene LitScene --store " +
                      TempStore("runner-window") + " --screenshot " + png.string();
    testsupport::ProcessRun run = testsupport::RunCommand(cmd);
    const std::string& output = run.output;
    EXPECT_EQ(run.code, 0) << output;
    // The picture alone would not prove a window, since a headless run can write one too.
    EXPECT_EQ(output.find("running headless"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::exists(png)) << output;
    std::filesystem::remove(png);
}

}  // namespace

namespace {

// A school computed by the GPU kernel and drawn by one instanced indirect
// draw, in the running game.
TEST(RunnerTest, AGpuInstancedSchoolIsDrawnInTheGame) {
    auto png = std::filesystem::temp_directory_path() / ("school-" + std::to_string(::getpid()) + ".png");
    // Seeded: the school's start is drawn at random, and an unseeded run now
    // and then leaves too much of it out of the picture.
    ProcessRun r = Fishing("--headless --frames 20 --dt 0.02 --seed 7 --content " + kTestData +
                           " --scene OpenSeaSchool --store " + TempStore("runner-school") + " --screenshot " + png.string());
    if (r.output.find("nothing is drawn") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
    ASSERT_EQ(r.code, 0) << r.output;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    int orange = 0;
    for (int i = 0; i < w * h; ++i) {
        int R = pixels[i * 4], G = pixels[i * 4 + 1], B = pixels[i * 4 + 2];
        // Orange means strong red, a middling green below it and little blue: (220, 120, 40)
        // counts, while (220, 50, 40) is too red and (220, 230, 40) too yellow.
        orange += R > 150 && G > 60 && G < R && B < 90;
    }
    stbi_image_free(pixels);
    EXPECT_GT(orange, 20000) << "fish pixels";
    // The pixel count does not tell where the school was computed, so the output must not say that
    // the GPU could not do it.
    EXPECT_EQ(r.output.find("cannot compute on the GPU"), std::string::npos) << r.output;
    std::filesystem::remove(png);
}

}  // namespace

namespace {

// Without a sound device the game says so in one line and plays on silently;
// the sound library's own complaints (a dozen lines from ALSA) stay off the
// terminal. The ALSA driver is asked for a device that does not exist, so the
// open fails on every machine.
TEST(RunnerTest, WithoutASoundDeviceOneLineSaysSoAndNothingElseComplains) {
    const std::string store = TempStore("runner-nosound");
    // The two variables are set in front of the executable and reach only this run. Fishing takes
    // nothing but arguments, hence RunCommand.
    ProcessRun r = testsupport::RunCommand("SDL_AUDIODRIVER=alsa AUDIODEV=fishing_no_such_device " +
                                           std::string(FISHING_EXE) + " --headless --frames 20 --dt 0.02 --store " +
                                           store);
    EXPECT_EQ(r.code, 0) << r.output;
    size_t lines = 0, told = 0;
    // Splits the output into lines and skips empty ones. For "a\n\nb" the start moves from 0 to 2
    // to 3 and then to 5, past the end, so a last line without a newline is still counted.
    for (size_t at = 0; at < r.output.size();) {
        size_t end = r.output.find('\n', at);
        if (end == std::string::npos) end = r.output.size();
        const std::string line = r.output.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        ++lines;
        if (line.find("no sound device") != std::string::npos) ++told;
    }
    EXPECT_EQ(told, 1u) << r.output;
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    // The count is exact: any further line printed by an ordinary run fails this test, even one
    // that has nothing to do with sound.
    EXPECT_EQ(lines, 2u) << "the save's line and the sound's:\n" << r.output;
    for (const char* end : {"", "-wal", "-shm", ".bak", ".events"}) std::filesystem::remove(store + end);
}

}  // namespace

namespace {

// A content root of the test's own: every folder of the game's content
// linked in, except `copied`, which is a copy the test may change.
class ContentCopy {
public:
    // `copied` must be the name of a top-level entry of the game's content. If it matches none,
    // everything is linked, and a change made through dir() would reach the game's real files.
    explicit ContentCopy(const std::string& name, const std::string& copied)
        : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        namespace fs = std::filesystem;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The links store this path as it stands, so it has to be absolute to resolve from the
        // temp directory.
        const fs::path source = FISHING_CONTENT_DIR;
        for (const auto& entry : fs::directory_iterator(source)) {
            const fs::path to = dir_ / entry.path().filename();
            if (entry.path().filename() == copied)
                fs::copy(entry.path(), to, fs::copy_options::recursive);
            else
                fs::create_directory_symlink(entry.path(), to);
        }
    }
    // remove_all deletes symbolic links without following them, so the real content behind them
    // stays.
    ~ContentCopy() { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// A content folder that lacks a file the game reads is named with the file,
// before a save exists; so is one without the start scene.
TEST(RunnerTest, AContentFolderThatLacksAFileSaysWhichBeforeTheSaveIsCreated) {
    // `folder` is the one copied and `remove` the file deleted from that copy. An absent asset
    // ends with code 2, also with --no-draw for a font or sprite; an absent start scene ends with
    // code 1, as a scene that cannot be opened.
    struct Case {
        const char* folder;
        const char* remove;
        const char* args;
        int code;
        const char* says;
    } cases[] = {
        {"shaders", "shaders/lit.frag", "", 2, " lacks shaders/lit.frag"},
        {"sounds", "sounds/coins.wav", "", 2, " lacks sounds/coins.wav"},
        {"fonts", "fonts/DejaVuSans.ttf", "--no-draw", 2, " lacks fonts/DejaVuSans.ttf"},
        {"sprites", "sprites/coin.png", "--no-draw", 2, " lacks sprites/coin.png"},
        {"scenes", "scenes/Start.json", "", 1, "Start.json: cannot open the file: the content folder "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        // Built anew for each case and deleted at the end of the pass, so only one file is absent
        // at a time.
        ContentCopy content("content-lacking", c.folder);
        std::filesystem::remove(content.dir() / c.remove);
        const std::string store = TempStore("runner-content");
        ProcessRun r = Fishing("--headless --frames 5 --dt 0.02 " + std::string(c.args) + " --content " +
                               content.dir().string() + " --store " + store);
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(content.dir().string()), std::string::npos) << "names the folder: " << r.output;
        EXPECT_FALSE(std::filesystem::exists(store)) << "found before the save is created";
    }
}

// Shaders come from the content root like the scenes: a broken one there is
// reported with its path in that root, and the game runs undrawn.
TEST(RunnerTest, TheContentFolderIsTheRootOfTheShadersToo) {
    ContentCopy content("content-shaders", "shaders");
    // The shaders folder must be the copied one, or this would overwrite the game's own shader.
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // game starts.
    std::ofstream(content.dir() / "shaders" / "lit.frag") << "#version 430 core\nthis is not a shader\n";
    ProcessRun r = Fishing("--headless --frames 3 --dt 0.02 --scene Main --content " + content.dir().string() +
                           " --store " + TempStore("runner-content-shader"));
    // Without a context no shader is compiled and there is nothing to report. The skip looks for
    // this narrower message because a broken shader also leaves the game undrawn, which is the
    // very case under test.
    if (r.output.find("no OpenGL context") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.output;
    EXPECT_NE(r.output.find((content.dir() / "shaders" / "lit.frag").string()), std::string::npos) << r.output;
}

}  // namespace

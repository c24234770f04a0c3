/*
 * Turns the runner's command line into a RunnerOptions value or an error text, and supplies the
 * usage text and the default save path. ParseRunnerOptions makes one pass over the arguments,
 * where small lambdas fetch and check each option's value, then checks rules that span several
 * options. The first problem found ends parsing, and the options read before it stay filled in, so
 * a caller has to look at the error before using them.
 */
#include "platform/host/RunnerOptions.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/port/Port.h"

namespace eng {

// The literals join into one static string that the caller must not free. Its defaults and limits
// are plain text, so a change to the parser or to a default has to be repeated here by hand.
const char* RunnerUsage() {
    return "usage: fishing [options]\n"
           "  --headless             no window: render offscreen (also when there is no display)\n"
           "  --no-draw              headless without drawing anything (no GL context)\n"
           "  --frames N             stop after N frames (default: run until quit)\n"
           "  --dt SECONDS           give every frame exactly this delta (reproducible runs)\n"
           "  --seed N               seed every random draw\n"
           "  --store FILE           the save file (SQLite; default: the per-user save)\n"
           "  --scene NAME           the scene to start (default: Start, the start scene;\n"
           "                         Main starts the game itself)\n"
           "  --input-script FILE    drive the joystick and buttons from a script\n"
           "  --autoplay             the game plays itself to the end; exits non-zero when it stalls\n"
           "  --autoplay-cycles N    autoplay N games in this one process, each on a fresh save:\n"
           "                         each game's save is set aside as FILE.cycle-<n> before the\n"
           "                         next game starts; the last one's stays in FILE (needs --store)\n"
           "  --autoplay-seconds S   autoplay: each game ends (as done) after S seconds of play\n"
           "  --autoplay-pictures DIR  autoplay, writing pictures of the start, the first sale,\n"
           "                         the first unlock and the end into DIR (made if need be)\n"
           "  --screenshot FILE      write a PNG of the last frame\n"
           "  --size WxH             window or offscreen size in pixels (default 540x960)\n"
           "  --content DIR          the content folder: scenes, shaders, sounds, fonts and sprites\n"
           "  --log FILE             also write the log to FILE\n"
           "  --help                 show this and exit\n";
}

std::string DefaultStorePath() {
    namespace fs = std::filesystem;
    fs::path base;
    // A variable that is set but empty counts as unset, otherwise the path would become relative
    // to the working directory. With only HOME=/home/u the result is
    // /home/u/.local/share/fishing/save.db. The path is only composed here; no folder is created.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = fs::path(h) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return (base / "fishing" / "save.db").string();
}

namespace {

template <class T>
bool ParseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = port::from_chars(s.data(), end, out);
    // Both tests are needed: for "12x" the number 12 parses without error, but p stops at the x,
    // short of end, so the whole text is refused.
    return ec == std::errc() && p == end;
}

// "390x844": two whole numbers joined by an x, each within the sizes the
// renderer takes.
constexpr int kMinSide = 64, kMaxSide = 8192;
bool ParseSize(const std::string& s, int& width, int& height) {
    // Splits at the first x, so "390x844x2" leaves "844x2" for the height, which fails to parse.
    // The outputs are written only once both sides have passed, so a refused size leaves the
    // caller's values untouched.
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseNumber(s.substr(0, x), w) || !ParseNumber(s.substr(x + 1), h)) return false;
    if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

// Options are handled from left to right, and a repeated one overwrites its earlier value.
RunnerOptionsResult ParseRunnerOptions(const std::vector<std::string>& args) {
    RunnerOptionsResult r;
    RunnerOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                r.error = a + " needs " + what;
                return nullptr;
            }
            // Moving i here makes the loop's own increment step past the value. The next argument
            // is taken whatever it looks like: "--store --headless" names a save file "--headless"
            // and does not switch headless on.
            return &args[++i];
        };
        // The option's value as a number that `valid` accepts; otherwise the
        // error says what was `expected`.
        auto number = [&](const char* what, auto& out, auto valid, const char* expected) {
            const std::string* v = value(what);
            if (!v) return false;
            // The range test runs only on a number that parsed. A number that parses but is out of
            // range has already been written to out, so callers pass a local and copy it into the
            // options after success.
            if (!ParseNumber(*v, out) || !valid(out)) {
                r.error = a + " needs " + expected + ", got '" + *v + "'";
                return false;
            }
            return true;
        };
        auto any = [](auto) { return true; };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still yields an error
            // alongside the help flag.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--no-draw") {
            o.noDraw = true;
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-cycles") {
            uint32_t n = 0;
            if (!number("a number of games", n, [](uint32_t v) { return v > 0; },
                        "a whole number from 1 to 4294967295"))
                return r;
            o.autoplayCycles = n;
            o.autoplay = true;
        } else if (a == "--autoplay-seconds") {
            double seconds = 0;
            // Infinity would pass v > 0, so isfinite is what keeps it out.
            if (!number("seconds of play", seconds, [](double v) { return std::isfinite(v) && v > 0; },
                        "seconds greater than 0"))
                return r;
            o.autoplaySeconds = seconds;
            o.autoplay = true;
        } else if (a == "--frames") {
            uint64_t n = 0;
            if (!number("a number of frames", n, any, "a whole number >= 0")) return r;
            // Zero is a real limit, distinct from unset: Engine::outOfFrames is then true before
            // the first frame.
            o.frames = n;
        } else if (a == "--dt") {
            float dt = 0;
            if (!number("a frame delta in seconds", dt, [](float v) { return std::isfinite(v) && v > 0 && v <= 1; },
                        "seconds greater than 0 and at most 1"))
                return r;
            o.dt = dt;
        } else if (a == "--seed") {
            uint32_t seed = 0;
            if (!number("a seed", seed, any, "a whole number from 0 to 4294967295")) return r;
            o.seed = seed;
        } else if (a == "--size") {
            const std::string* v = value("a size WIDTHxHEIGHT");
            if (!v) return r;
            if (!ParseSize(*v, o.width, o.height)) {
                r.error = a + " needs WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinSide) + " to " +
                          std::to_string(kMaxSide) + " (such as 390x844), got '" + *v + "'";
                return r;
            }
        } else if (a == "--store" || a == "--scene" || a == "--input-script" || a == "--screenshot" ||
                   a == "--content" || a == "--log" || a == "--autoplay-pictures") {
            const bool folder = a == "--content" || a == "--autoplay-pictures";
            const std::string* v = value(a == "--scene" ? "a scene name" : folder ? "a folder" : "a file");
            if (!v) return r;
            if (v->empty()) {
                r.error = a + " needs a non-empty value";
                return r;
            }
            // The last branch takes whatever the others don't match, so an option added to the
            // condition above also needs its own branch here, or its value lands in
            // autoplayPictures.
            std::string& dst = a == "--store"          ? o.store
                               : a == "--scene"        ? o.scene
                               : a == "--input-script" ? o.inputScript
                               : a == "--screenshot"   ? o.screenshot
                               : a == "--content"      ? o.content
                               : a == "--log"          ? o.log
                                                       : o.autoplayPictures;
            dst = *v;
            if (a == "--autoplay-pictures") o.autoplay = true;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // Each cycle moves the save aside: only a save named for the run, never
    // the player's own by default.
    if (o.autoplayCycles > 0 && o.store.empty()) {
        r.error = "--autoplay-cycles needs --store FILE (a save of the run's own: each cycle sets it aside)";
        return r;
    }
    if (!o.autoplayPictures.empty() && o.noDraw) {
        r.error = "--autoplay-pictures needs the frames drawn: it cannot go with --no-draw";
        return r;
    }
    // An explicit --screenshot wins; otherwise a pictures folder "out" makes the last frame's
    // picture out/4-end.png.
    if (!o.autoplayPictures.empty() && o.screenshot.empty())
        o.screenshot = (std::filesystem::path(o.autoplayPictures) / "4-end.png").string();
    // Refuses both kinds of slash on every platform, and two dots in a row anywhere, so even
    // "a..b" is turned down.
    if (o.scene.find_first_of("/\\") != std::string::npos || o.scene.find("..") != std::string::npos) {
        r.error = "--scene takes a scene name, not a path: '" + o.scene + "'";
        return r;
    }
    return r;
}

}  // namespace eng

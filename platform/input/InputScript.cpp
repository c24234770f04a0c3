/*
 * Reads a timed list of input commands from text and plays them back as game time passes. Parse
 * turns each line into a Command or throws an InputScriptError naming the file and line. The list
 * is kept sorted by time, and next_ marks the first command that has not run; Update moves it
 * forward and sends each due command to Joystick, Input or the click and tap subscribers. Update
 * has to run after Input::BeginFrame in a frame, because BeginFrame clears the simulated back key
 * and taps.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/log/Printable.h"
#include "platform/port/Port.h"
#include "platform/serialize/InputFile.h"

namespace eng {

namespace {

// Frame times are sums of float deltas: 50 frames of 0.02 s fall a hair
// short of 1.0, and a command at 1.0 still belongs to the 50th frame.
constexpr double kTimeSlack = 1e-6;

// The result is a view into the same text, so nothing is copied. Counting \r as blank also lets
// files with Windows line ends parse.
std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    size_t a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}

// Splits off the next whitespace-separated word.
std::string_view NextWord(std::string_view& rest) {
    // From "0.5 tap 0.2" this returns "0.5" and leaves " tap 0.2" in rest. When no word is left it
    // returns an empty view, which callers report as something missing.
    rest = Trim(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

// Holds the place of one line for its error messages. The file name is kept by reference, so the
// parser must not outlive it.
class LineParser {
public:
    LineParser(const std::string& file, int line) : file_(file), line_(line) {}

    [[noreturn]] void Fail(const std::string& what) const { throw InputScriptError(file_, line_, what); }

    double Number(std::string_view word, const char* what) const {
        if (word.empty()) Fail(std::string("missing ") + what);
        std::string_view digits = word;
        // from_chars takes no leading plus sign, so "+0.5" is read as "0.5"; a lone "+" becomes
        // empty and fails as not a number.
        if (digits.front() == '+') digits.remove_prefix(1);
        double v = 0;
        auto [end, ec] = port::from_chars(digits.data(), digits.data() + digits.size(), v);
        // Out of range is reported only if the whole word was a number: 1e999 gets this message,
        // while 1e999x falls through to "is not a number".
        if (ec == std::errc::result_out_of_range && end == digits.data() + digits.size())
            Fail(std::string(what) + " \"" + Printable(word) + "\" is out of range");
        if (ec != std::errc() || end != digits.data() + digits.size())
            Fail(std::string(what) + " \"" + Printable(word) + "\" is not a number");
        // Words such as inf and nan can parse as numbers, but as a time they would break the
        // sorting and the due test.
        if (!std::isfinite(v)) Fail(std::string(what) + " \"" + Printable(word) + "\" is not a finite number");
        return v;
    }

    // A number the game holds as a 32-bit float: beyond the float range it
    // would become infinite, and an infinite stick a NaN direction.
    float Float(std::string_view word, const char* what) const {
        const double v = Number(word, what);
        // 1e39 is a valid double and passes Number, but is stopped here.
        if (std::fabs(v) > std::numeric_limits<float>::max())
            Fail(std::string(what) + " \"" + Printable(word) + "\" is out of range (at most 3.4e38 either way)");
        return static_cast<float>(v);
    }

    void NothingAfter(std::string_view rest, const char* command) const {
        // A forgotten separator or an extra value is an error, not silently ignored: "tap 0.5 0.5
        // 0.1" fails on "0.1".
        if (!Trim(rest).empty())
            Fail("unexpected \"" + Printable(Trim(rest)) + "\" after the " + command + " command");
    }

private:
    const std::string& file_;
    int line_;
};

}  // namespace

// One bad line throws and no commands are returned, so a script is taken whole or not at all.
std::vector<InputScript::Command> InputScript::Parse(std::string_view text, const std::string& fileName) {
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<Command> out;
    int lineNo = 0;
    // A last line without a newline sets pos to size + 1, which ends the loop. The counter sits in
    // the loop header so that lines skipped by continue still count and reported numbers match the
    // file.
    for (size_t pos = 0; pos <= text.size(); ++lineNo) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // The cut is made before any parsing, so an object name in a click cannot contain '#'.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        const int number = lineNo + 1;
        LineParser p(fileName, number);
        Command c;
        c.line = number;
        std::string_view rest = line;
        std::string_view timeWord = NextWord(rest);
        c.time = p.Number(timeWord, "time");
        if (c.time < 0) p.Fail("time " + Printable(timeWord) + " is negative");
        std::string_view command = NextWord(rest);
        if (command.empty()) p.Fail("missing command after the time (expected stick, click, tap or key)");
        if (command == "stick" || command == "tap") {
            const char* name = command == "stick" ? "stick" : "tap";
            // The two declarators run left to right, so x takes the first word and y the second.
            std::string_view xWord = NextWord(rest), yWord = NextWord(rest);
            float x = p.Float(xWord, command == "stick" ? "stick x" : "tap x");
            float y = p.Float(yWord, command == "stick" ? "stick y" : "tap y");
            p.NothingAfter(rest, name);
            // Only taps are limited to the screen, edges included; a stick may hold any value that
            // fits a float.
            if (command == "tap" && (x < 0 || x > 1 || y < 0 || y > 1))
                p.Fail("tap point (" + Printable(xWord) + ", " + Printable(yWord) +
                       ") is off the screen (both must be within 0..1)");
            c.kind = command == "stick" ? Command::Kind::Stick : Command::Kind::Tap;
            c.point = {x, y};
        } else if (command == "click") {
            // The name is the whole rest of the line, so it may contain spaces: "2 click Start
            // Button" looks for "Start Button".
            std::string_view name = Trim(rest);
            if (name.empty()) p.Fail("click needs an object name");
            c.kind = Command::Kind::Click;
            c.objectName = std::string(name);
        } else if (command == "key") {
            std::string_view key = NextWord(rest);
            if (key.empty()) p.Fail("key needs a key name (back)");
            if (key != "back") p.Fail("unknown key \"" + Printable(key) + "\" (the only key is back)");
            p.NothingAfter(rest, "key");
            c.kind = Command::Kind::KeyBack;
        } else {
            p.Fail("unknown command \"" + Printable(command) + "\" (expected stick, click, tap or key)");
        }
        out.push_back(std::move(c));
    }
    // Stable, so commands with the same time run in the order the file lists them.
    std::stable_sort(out.begin(), out.end(), [](const Command& a, const Command& b) { return a.time < b.time; });
    return out;
}

// Each failure throws before SetCommands is reached, so the commands already held stay as they
// were.
void InputScript::Load(const std::string& path) {
    const std::string shown = Printable(path);
    // A directory would read as a script with no commands, a FIFO block the
    // start, a device never end: only a regular file of a sane size is read.
    InputFile in(path, InputFile::kMaxScriptBytes, "an input script");
    if (in.openFailed()) throw InputScriptError("cannot open the input script " + shown + ": " + in.error());
    std::string text;
    if (!in.ok()) throw InputScriptError("the input script " + shown + " " + in.error());
    if (!in.ReadAll(text)) throw InputScriptError("cannot read the input script " + shown + ": " + in.error());
    SetCommands(Parse(text, path));
}

void InputScript::SetCommands(std::vector<Command> commands) {
    // Update stops at the first command that is not yet due, so an unsorted list from a caller
    // would hold back later entries.
    std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.time < b.time; });
    commands_ = std::move(commands);
    // Playback starts over: commands whose time has already passed all run at the next Update.
    next_ = 0;
}

void InputScript::Push(Command command) {
    // The search starts at next_, so a new command never lands among those already run. With 2 and
    // 5 still waiting, a push at 2 goes between them, and a push at 0.5 goes first and runs at the
    // next check.
    auto at = std::upper_bound(commands_.begin() + static_cast<std::ptrdiff_t>(next_), commands_.end(), command.time,
                               [](double t, const Command& c) { return t < c.time; });
    commands_.insert(at, std::move(command));
}

void InputScript::Update(double gameTime) {
    // The bounds are read afresh on each pass because a subscriber may push or replace commands
    // during the call. The slack lets a game time of 0.9999999 run a command set for 1.0.
    while (next_ < commands_.size() && commands_[next_].time <= gameTime + kTimeSlack) {
        // Copy: a subscriber may replace the script's commands.
        const Command c = commands_[next_++];
        switch (c.kind) {
            case Command::Kind::Stick:
                Joystick::SetOverride(c.point);
                break;
            case Command::Kind::KeyBack:
                Input::SimulateBackKey();
                break;
            case Command::Kind::Click:
                onClick.Invoke(c.objectName);
                break;
            case Command::Kind::Tap:
                // Input gets the tap first, so onTap subscribers already find it among this
                // frame's pointer events.
                Input::SimulateTap(c.point);
                onTap.Invoke(c.point);
                break;
        }
    }
}

}  // namespace eng

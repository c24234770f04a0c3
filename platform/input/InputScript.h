#pragma once
// The headless runner's input script: timed commands, one a line, times in
// seconds of game time since start, `#` starting a comment:
//
//     <t> stick <x> <y>         joystick direction from then on (0 0 releases)
//     <t> click <object-name>   press the named object's first interactable button
//     <t> tap <x> <y>           a press and release at a screen point (0..1, top left)
//     <t> key back              the back key
//
// Commands run in time order (equal times in file order). Update(gameTime)
// runs every command whose time has come: a stick sets the joystick override
// (clamped to length 1), a back key and a tap become input of the current
// frame, and a click and a tap are raised on onClick / onTap for the UI.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputScriptError.h"
#include "platform/math/Vec2.h"
#include "platform/object/Callback.h"

namespace eng {

class InputScript {
public:
    struct Command {
        enum class Kind { Stick, Click, Tap, KeyBack };
        double time = 0;
        Kind kind = Kind::Stick;
        Vec2 point{};            // stick direction or tap point
        std::string objectName;  // click
        int line = 0;
    };

    // Throws InputScriptError at the first bad line.
    static std::vector<Command> Parse(std::string_view text, const std::string& fileName);
    // Reads and parses a file; on an error the script keeps what it had.
    void Load(const std::string& path);
    void SetCommands(std::vector<Command> commands);
    // Adds one command while the game runs (a driver that decides frame by
    // frame, such as the autopilot): it runs at the first Update that reaches
    // its time, after every waiting command of an equal or earlier time.
    void Push(Command command);
    const std::vector<Command>& commands() const { return commands_; }
    bool finished() const { return next_ >= commands_.size(); }

    void Update(double gameTime);

    // Raised with the object name of each click command.
    CallbackList<const std::string&> onClick;
    // Raised with the point of each tap command (after the pointer input).
    CallbackList<Vec2> onTap;

private:
    std::vector<Command> commands_;
    size_t next_ = 0;
};

}  // namespace eng

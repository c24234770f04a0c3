#pragma once
// A headless input script that cannot be read; the message names the file,
// the line and what was wrong ("run.txt:3: ..."), with control characters of
// the file name shown escaped.
#include <stdexcept>
#include <string>

#include "platform/log/Printable.h"

namespace eng {

class InputScriptError : public std::runtime_error {
public:
    InputScriptError(std::string file_, int line_, const std::string& what)
        : std::runtime_error(Printable(file_) + ":" + std::to_string(line_) + ": " + what),
          file(std::move(file_)),
          line(line_) {}
    // For a file that cannot be opened (no line).
    explicit InputScriptError(const std::string& message) : std::runtime_error(message) {}

    std::string file;
    int line = 0;
};

}  // namespace eng

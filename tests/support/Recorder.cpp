/*
 * Keeps one hook log for the whole process, handed out by reference so a test can clear it, and
 * filters it by label.
 */
#include "Recorder.h"

namespace testsupport {

std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

// The colon is part of the match, so label "r" takes "r:frame" as "frame" but skips "r2:frame".
std::vector<std::string> HooksOf(const std::string& label) {
    std::vector<std::string> out;
    for (const std::string& e : HookLog())
        if (e.rfind(label + ":", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

}  // namespace testsupport

#pragma once
// The outcome of a GPU set-up step (context creation, shader compile, ...):
// success, or failure with a reason meant for the log or a test's skip
// message. Nothing in the GPU layer throws; callers check this and fall back.
#include <string>
#include <utility>

namespace eng {

struct [[nodiscard]] GpuStatus {
    bool ok = true;
    std::string reason;

    static GpuStatus Ok() { return {}; }
    static GpuStatus Fail(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace eng

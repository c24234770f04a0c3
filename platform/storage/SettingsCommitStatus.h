#pragma once
// The result of committing a store's pending writes. A failed commit keeps
// every unsaved value in memory; the next commit tries them again.
#include <cstddef>
#include <string>

namespace eng {

struct SettingsCommitStatus {
    bool ok = true;
    // Entries written (or deleted) by this commit; 0 when nothing was pending
    // or the commit failed.
    size_t written = 0;
    // Empty on success; on failure names the file and the cause.
    std::string message;

    explicit operator bool() const { return ok; }
};

}  // namespace eng

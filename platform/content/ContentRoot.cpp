/*
 * Resolves content paths against one process-wide root and checks whether another folder could
 * serve as that root. The root is settled on first use and then changes only through SetDir, so
 * paths built earlier keep the old one.
 */
#include "platform/content/ContentRoot.h"

#include "platform/content/ContentDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace eng {

namespace {
std::string& DirStorage() {
    static std::string dir = [] {
        // Read once, on first use; an empty variable counts as unset.
        const char* env = std::getenv("FISHING_CONTENT");
        return std::string(env && *env ? env : FISHING_CONTENT_DIR);
    }();
    return dir;
}
}  // namespace

std::string ContentRoot::Dir() { return DirStorage(); }

void ContentRoot::SetDir(std::string dir) { DirStorage() = std::move(dir); }

std::string ContentRoot::Path(std::string_view relative) {
    std::filesystem::path p(relative);
    if (p.is_absolute()) return p.string();
    // Normalised as text, without touching the disk: "scenes/../shaders/a.vert" below "/c" gives
    // "/c/shaders/a.vert".
    return (std::filesystem::path(DirStorage()) / p).lexically_normal().string();
}

const std::vector<std::string>& ContentRoot::Folders() {
    static const std::vector<std::string> folders{"scenes", "shaders", "sounds", "fonts", "sprites"};
    return folders;
}

// The scenes are the designer's to choose (a root may hold others than the
// build's); the code names its shaders, sounds, fonts and sprites by fixed
// paths, so all of those must be there.
std::vector<std::string> ContentRoot::Missing(const std::string& dir, const std::vector<std::string>& alsoNeeded) {
    namespace fs = std::filesystem;
    std::vector<std::string> needed = alsoNeeded;
    // The yardstick is the build's own folder, not Dir(), which may have been replaced.
    const fs::path own = FISHING_CONTENT_DIR;
    std::error_code ec;
    for (const std::string& folder : Folders()) {
        if (folder == "scenes") continue;
        for (fs::recursive_directory_iterator it(own / folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() != ".txt" && it->path().extension() != ".md")
                needed.push_back(fs::relative(it->path(), own, ec).generic_string());
    }
    std::sort(needed.begin(), needed.end());
    // Relies on the sort; `alsoNeeded` may name a file the walk found as well.
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    std::vector<std::string> missing;
    for (const std::string& file : needed) {
        std::error_code e;
        // A lookup that fails with an error also counts as missing.
        if (!fs::is_regular_file(fs::path(dir) / file, e)) missing.push_back(file);
    }
    return missing;
}

}  // namespace eng

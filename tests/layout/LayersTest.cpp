// The engine layer is built in layers: a folder of platform/ includes only
// folders below it, so any piece can be read, tested and ported with what it
// stands on. The object model (scene/, serialize/, runtime/) is one layer:
// objects ask their World to run routines and destroys, and the World runs
// their hooks. host/, the application shell, sits on top of everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(FISHING_TEST_DATA) / ".." / "..";

struct Include {
    std::string file;  // relative to the root
    int line;
    std::string target;
};

// Every quoted include of the engine's sources.
std::vector<Include> EngineIncludes() {
    std::vector<Include> out;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "platform")) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) {
            std::smatch m;
            if (std::regex_search(text, m, include))
                out.push_back({fs::relative(entry.path(), kRoot).generic_string(), n, m[1].str()});
        }
    }
    return out;
}

// "platform/runtime/Component.h" -> "scene"; files at platform/ itself -> "".
std::string FolderOf(const std::string& path) {
    const std::string prefix = "platform/";
    if (path.rfind(prefix, 0) != 0) return {};
    auto slash = path.find('/', prefix.size());
    return slash == std::string::npos ? std::string{} : path.substr(prefix.size(), slash - prefix.size());
}

std::string LayerOf(const std::string& folder) {
    if (folder == "scene" || folder == "serialize" || folder == "runtime") return "object model";
    return folder;
}

}  // namespace

TEST(Layers, EngineFoldersIncludeOnlyFoldersBelowThem) {
    // Layer -> layer -> the first include that makes that edge.
    std::map<std::string, std::map<std::string, std::string>> edges;
    for (const Include& inc : EngineIncludes()) {
        std::string from = LayerOf(FolderOf(inc.file)), to = LayerOf(FolderOf(inc.target));
        if (from.empty() || to.empty() || from == to) continue;
        edges[from].emplace(to, inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target);
    }
    ASSERT_FALSE(edges.empty()) << "no includes found under " << kRoot;

    // A cycle means some folder reaches up into one that stands on it.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& n) {
        state[n] = 1;
        path.push_back(n);
        for (const auto& [next, where] : edges[n]) {
            if (state[next] == 1) {
                auto start = std::find(path.begin(), path.end(), next);
                for (auto it = start; it != path.end(); ++it) {
                    const std::string& to = (it + 1 == path.end()) ? next : *(it + 1);
                    cycle.push_back(edges[*it][to]);
                }
                return true;
            }
            if (state[next] == 0 && visit(next)) return true;
        }
        path.pop_back();
        state[n] = 2;
        return false;
    };
    std::vector<std::string> layers;
    for (const auto& [n, _] : edges) layers.push_back(n);
    for (const std::string& n : layers) {
        if (state[n] == 0 && visit(n)) break;
    }
    std::string shown;
    for (const std::string& c : cycle) shown += "\n  " + c;
    EXPECT_TRUE(cycle.empty()) << "folders include each other:" << shown;
}

TEST(Layers, NothingInTheEngineIncludesTheShellOrTheGame) {
    for (const Include& inc : EngineIncludes()) {
        // A path whose first folder is one of the repository's own is ours:
        // it has to be the engine's.
        auto first = fs::path(inc.target).begin()->string();
        bool ours = inc.target.find('/') != std::string::npos && fs::is_directory(kRoot / first);
        if (ours) {
            EXPECT_EQ(first, "platform") << inc.file << ":" << inc.line << " includes " << inc.target
                                         << " from outside the engine";
        }
        if (FolderOf(inc.file) != "host") {
            EXPECT_NE(FolderOf(inc.target), "host")
                << inc.file << ":" << inc.line << " includes the shell's " << inc.target;
        }
    }
}

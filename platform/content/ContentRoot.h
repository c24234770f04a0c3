#pragma once
// The content folder every piece of the engine reads its files from:
// scenes/, shaders/, sounds/, fonts/ and sprites/ below one root. By
// default the build's own content folder, or $FISHING_CONTENT when set; the
// runner's --content puts another root in its place before anything loads.
//
// It sits below every other folder of the engine, so the audio, GPU, UI and
// scene code can all name their files from it.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ContentRoot {
public:
    ContentRoot() = delete;

    static std::string Dir();
    static void SetDir(std::string dir);
    // `relative` ("shaders/lit.vert") below the root; an absolute path as is.
    static std::string Path(std::string_view relative);

    // The folders of a content root that the game reads.
    static const std::vector<std::string>& Folders();
    // The files the build's own content has in those folders (relative
    // paths, sorted), plus `alsoNeeded`, that `dir` lacks (a missing file,
    // or a folder where a file belongs). Empty when `dir` has them all.
    static std::vector<std::string> Missing(const std::string& dir, const std::vector<std::string>& alsoNeeded = {});
};

}  // namespace eng

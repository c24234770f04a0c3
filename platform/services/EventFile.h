#pragma once
// A local record file of service events (analytics, the social network):
// one JSON object per line, appended a whole line at a time.
//
// Each Append writes the record and its newline in one write() to a file
// opened for appending, then flushes it to the disk, so a crash can cut at
// most the last line. Before an append, a file whose last line was cut gets
// a newline, so the cut line stays a line of its own and
// never swallows the next record. Read skips every line that is not a whole
// JSON object (a cut last line, damage) and says which, so one bad line
// never hides the others. Any thread; appends from several threads do not
// interleave.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace eng {

struct EventFileRead {
    std::vector<nlohmann::json> records;
    // "<file>:<line>: <what>" for each line skipped.
    std::vector<std::string> skipped;
};

class EventFile {
public:
    // Appends one record (an object); returns false (and logs why) when the
    // file cannot be written.
    static bool Append(const std::string& path, const nlohmann::ordered_json& record);
    // Every whole record; a missing file reads as empty.
    static EventFileRead Read(const std::string& path);
};

}  // namespace eng

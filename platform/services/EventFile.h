#pragma once
// A local record file of service events (analytics, the social network):
// one JSON object per line, appended a whole line at a time.
//
// Each Append writes the record and its newline in one write() to a file
// opened for appending, then flushes it to the disk, so a crash can cut at
// most the last line. Before an append, a file whose last line was cut gets
// a newline, so the cut line stays a line of its own and
// never swallows the next record. Readers skip every line that is not a
// whole JSON object (a cut last line, damage) and say which, so one bad line
// never hides the others; a last line that is a whole object and lacks only
// its newline (a crash between the two) is a record. Only a regular file is
// read or written: a directory, FIFO or device at the name is refused with
// a warning, never waited on or read without end. Any thread; appends from
// several threads do not interleave.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct EventFileRead {
    std::vector<nlohmann::json> records;
    // "<file>:<line>: <what>" for each line skipped.
    std::vector<std::string> skipped;
};

struct EventFileSessions {
    // The highest session number of the file's `session_start` records that
    // were read; 0 when there were none.
    int last = 0;
    // False when the file is there but is not a regular file or cannot be
    // read (a warning said so).
    bool readable = true;
    // "<file>:<line>: <what>" (or "<file>: the line at byte <n>: <what>"
    // in a long file read from its tail) for each line skipped.
    std::vector<std::string> skipped;
};

class EventFile {
public:
    // Appends one record (an object); returns false (and logs why) when the
    // file cannot be written or is not a regular file.
    static bool Append(const std::string& path, const nlohmann::ordered_json& record);
    // Every whole record; a missing file reads as empty.
    static EventFileRead Read(const std::string& path);
    // The analytics sessions the file counts, read from its last
    // `kSessionTailBytes` only: every session writes its start there, so
    // the file's length costs nothing at start. A line there that is not a
    // record of the expected shape (an object whose "service" and "event"
    // are strings; for a session start, a "session" from 1 up) is skipped
    // and named. Only when that tail holds no session start is the rest
    // searched too, a block at a time, for the lines that mention one, so
    // the numbers stay unique.
    static EventFileSessions LastSession(const std::string& path);
    // Whether `path` names something that is not a regular file (a
    // directory, FIFO, socket or device, directly or through a link); a
    // missing name is not.
    static bool IsSpecial(const std::string& path, std::string* what = nullptr);

    static constexpr std::int64_t kSessionTailBytes = 1 << 20;
    // A line longer than this is no record of ours and is not held whole.
    static constexpr size_t kMaxLineBytes = 64 * 1024;
};

}  // namespace eng

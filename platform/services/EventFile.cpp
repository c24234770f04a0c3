#include "platform/services/EventFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>

#include "platform/log/Log.h"

namespace eng {

namespace {

std::mutex& WriteMutex() {
    static std::mutex m;
    return m;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    // write may take fewer bytes than asked: of 100 bytes with 60 taken, the next call sends the
    // 40 from offset 60.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal came before a byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Whether the file is non-empty and does not end with a newline.
bool EndsCut(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) != 1) return false;
    return last != '\n';
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// An open descriptor of a regular file for reading, or -1 (with the reason
// in `why`, empty when the file is simply missing). Opening never blocks:
// a FIFO opens at once and is then refused.
int OpenRegular(const std::string& path, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) why = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Calls `onLine(text, offset, terminated, tooLong)` for every line of the
// bytes [from, to) of `fd`, reading a block at a time; a line longer than
// kMaxLineBytes is passed with `tooLong` and without its text, so no line
// costs more memory than that. False on a read error.
using LineFn = std::function<void(std::string_view text, std::int64_t offset, bool terminated, bool tooLong)>;
bool ScanLines(int fd, std::int64_t from, std::int64_t to, const LineFn& onLine) {
    std::vector<char> block(64 * 1024);
    std::string line;
    bool tooLong = false;
    std::int64_t lineStart = from;
    std::int64_t at = from;
    while (at < to) {
        const size_t want = static_cast<size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), to - at));
        const ssize_t n = ::pread(fd, block.data(), want, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        size_t i = 0;
        while (i < static_cast<size_t>(n)) {
            const char* start = block.data() + i;
            const void* nl = std::memchr(start, '\n', static_cast<size_t>(n) - i);
            const size_t len = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : static_cast<size_t>(n) - i;
            if (!tooLong) {
                if (line.size() + len > EventFile::kMaxLineBytes) {
                    tooLong = true;
                    line.clear();
                } else {
                    line.append(start, len);
                }
            }
            i += len;
            if (nl) {
                ++i;
                onLine(line, lineStart, true, tooLong);
                line.clear();
                tooLong = false;
                lineStart = at + static_cast<std::int64_t>(i);
            }
        }
        at += n;
    }
    if (!line.empty() || tooLong) onLine(line, lineStart, false, tooLong);
    return true;
}

// What is wrong with a line as a whole JSON object, or empty when it is one
// (then in `out`). A last line that lacks only its newline is whole.
std::string ParseLine(std::string_view text, bool terminated, bool tooLong, nlohmann::json& out) {
    if (tooLong) return "longer than " + std::to_string(EventFile::kMaxLineBytes / 1024) + " KiB, not a record";
    out = nlohmann::json::parse(text, nullptr, false);
    const bool object = !out.is_discarded() && out.is_object();
    if (object) return {};
    if (!terminated) return "the last line is cut short (the run ended while writing it)";
    return "not a whole record";
}

// The lines skipped are named one by one up to this many, then counted.
constexpr size_t kNamedSkips = 20;

void Skip(std::vector<std::string>& skipped, size_t& count, std::string what) {
    if (count++ < kNamedSkips) skipped.push_back(std::move(what));
}

void LogSkipped(const std::string& path, const std::vector<std::string>& skipped, size_t count) {
    for (const std::string& s : skipped) Log::Warning("event file " + s + "; skipped");
    if (count > skipped.size())
        Log::Warning("event file " + path + ": " + std::to_string(count - skipped.size()) +
                     " more lines that are not records skipped");
}

}  // namespace

bool EventFile::IsSpecial(const std::string& path, std::string* what) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return false;
        if (what) *what = std::string("it cannot be looked at: ") + std::strerror(errno);
        return true;
    }
    if (S_ISREG(st.st_mode)) return false;
    if (what) *what = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
    return true;
}

bool EventFile::Append(const std::string& path, const nlohmann::ordered_json& record) {
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    std::lock_guard lock(WriteMutex());
    // Non-blocking, so that a FIFO at the name opens at once and is refused.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        Log::Warning("event file " + path + " cannot be opened: " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Warning("event file " + path + " not written: it is " + KindOf(st.st_mode) + ", not a regular file");
        ::close(fd);
        return false;
    }
    if (EndsCut(fd)) line.insert(line.begin(), '\n');
    bool ok = WriteAll(fd, line);
    if (ok) ok = ::fdatasync(fd) == 0;
    if (!ok) Log::Warning("event file " + path + " not written: " + std::strerror(errno));
    ::close(fd);
    return ok;
}

EventFileRead EventFile::Read(const std::string& path) {
    EventFileRead out;
    std::string why;
    const int fd = OpenRegular(path, why);
    if (fd < 0) {
        if (!why.empty()) Log::Warning("event file " + path + " not read: " + why);
        return out;
    }
    struct stat st {};
    ::fstat(fd, &st);
    size_t skippedCount = 0;
    int lineNo = 0;
    const bool read = ScanLines(fd, 0, st.st_size, [&](std::string_view text, std::int64_t, bool terminated, bool tooLong) {
        ++lineNo;
        if (text.empty() && !tooLong) return;
        nlohmann::json j;
        std::string wrong = ParseLine(text, terminated, tooLong, j);
        if (!wrong.empty()) {
            Skip(out.skipped, skippedCount, path + ":" + std::to_string(lineNo) + ": " + wrong);
            return;
        }
        out.records.push_back(std::move(j));
    });
    if (!read) Log::Warning("event file " + path + ": reading failed: " + std::strerror(errno));
    ::close(fd);
    LogSkipped(path, out.skipped, skippedCount);
    return out;
}

EventFileSessions EventFile::LastSession(const std::string& path) {
    EventFileSessions out;
    std::string why;
    const int fd = OpenRegular(path, why);
    if (fd < 0) {
        if (!why.empty()) {
            out.readable = false;
            Log::Warning("event file " + path + " not read: " + why);
        }
        return out;
    }
    struct stat st {};
    ::fstat(fd, &st);
    const std::int64_t size = st.st_size;
    size_t skippedCount = 0;

    // Looks at one line; `where` names it.
    auto look = [&](std::string_view text, bool terminated, bool tooLong, const std::string& where) {
        if (text.empty() && !tooLong) return;
        nlohmann::json j;
        std::string wrong = ParseLine(text, terminated, tooLong, j);
        if (wrong.empty()) {
            auto service = j.find("service"), event = j.find("event");
            if (service == j.end() || event == j.end() || !service->is_string() || !event->is_string())
                wrong = "not a record of the expected shape (\"service\" and \"event\" must be strings)";
            else if (*service == "analytics" && *event == "session_start") {
                auto session = j.find("session");
                if (session == j.end() || !session->is_number_integer() || session->get<std::int64_t>() < 1 ||
                    session->get<std::int64_t>() >= INT_MAX)
                    wrong = "a session_start whose \"session\" is not a whole number from 1 to " +
                            std::to_string(INT_MAX - 1);
                else
                    out.last = std::max(out.last, static_cast<int>(session->get<std::int64_t>()));
            }
        }
        if (!wrong.empty()) Skip(out.skipped, skippedCount, where + wrong);
    };

    // The tail. A tail that starts inside a line leaves that line out.
    const std::int64_t from = std::max<std::int64_t>(0, size - kSessionTailBytes);
    bool skipFirst = false;
    if (from > 0) {
        char before = '\n';
        skipFirst = ::pread(fd, &before, 1, from - 1) != 1 || before != '\n';
    }
    int lineNo = 0;
    bool read = ScanLines(fd, from, size, [&](std::string_view text, std::int64_t offset, bool terminated, bool tooLong) {
        ++lineNo;
        if (skipFirst) {
            skipFirst = false;
            return;
        }
        look(text, terminated, tooLong,
             from == 0 ? path + ":" + std::to_string(lineNo) + ": "
                       : path + ": the line at byte " + std::to_string(offset) + ": ");
    });
    // No session start in the tail (a file damaged or filled by something
    // else): the rest is searched for one too, so that no number is given
    // twice. Only lines that mention one are parsed there.
    if (read && out.last == 0 && from > 0) {
        lineNo = 0;
        // To the end, so that the line the tail starts inside is read whole;
        // the lines the tail held were looked at already.
        read = ScanLines(fd, 0, size, [&](std::string_view text, std::int64_t offset, bool terminated, bool tooLong) {
            ++lineNo;
            if (offset >= from || tooLong || text.find("session_start") == std::string_view::npos) return;
            look(text, terminated, tooLong, path + ":" + std::to_string(lineNo) + ": ");
        });
    }
    if (!read) Log::Warning("event file " + path + ": reading failed: " + std::strerror(errno));
    ::close(fd);
    LogSkipped(path, out.skipped, skippedCount);
    return out;
}

}  // namespace eng

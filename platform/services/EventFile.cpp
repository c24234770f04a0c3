/*
 * Stores JSON records as lines of a file and reads them back, passing over damaged lines. Append
 * prepares the line first, then holds one process-wide mutex while it opens the file, checks its
 * tail, writes and syncs. Read relies on the newline that Append puts last as the sign that a
 * record is complete.
 */
#include "platform/services/EventFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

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

}  // namespace

bool EventFile::Append(const std::string& path, const nlohmann::ordered_json& record) {
    // Indent -1 keeps the record on one line, and newlines inside strings are escaped, so a record
    // cannot span lines. The replace handler substitutes invalid UTF-8 instead of throwing.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    std::lock_guard lock(WriteMutex());
    // Opened for reading as well because EndsCut reads the last byte.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Warning("event file " + path + " cannot be opened: " + std::strerror(errno));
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    int lineNo = 0;
    while (at < text.size()) {
        ++lineNo;
        size_t end = text.find('\n', at);
        const bool whole = end != std::string::npos;
        std::string line = text.substr(at, whole ? end - at : std::string::npos);
        at = whole ? end + 1 : text.size();
        // Blank lines are passed over silently but still counted, so reported line numbers match
        // the file.
        if (line.empty()) continue;
        std::string where = path + ":" + std::to_string(lineNo) + ": ";
        if (!whole) {
            out.skipped.push_back(where + "the last line is cut short (the run ended while writing it)");
            continue;
        }
        // With exceptions off, bad text gives a discarded value instead of a throw.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            out.skipped.push_back(where + "not a whole record");
            continue;
        }
        out.records.push_back(std::move(j));
    }
    for (const std::string& s : out.skipped) Log::Warning("event file " + s + "; skipped");
    return out;
}

}  // namespace eng

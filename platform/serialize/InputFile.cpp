/*
 * Checks a file through its open descriptor, then reads from that same descriptor. The constructor
 * either keeps the descriptor with the size fstat gave, or leaves a reason in error_. Read works
 * by absolute offset, and ReadAll is one Read of the recorded size from offset 0.
 */
#include "platform/serialize/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Shortens only whole multiples of 1 MiB: 64ull << 20 gives "64 MiB", while 1500000 stays "1500000
// bytes".
std::string Bytes(std::uint64_t n) {
    if (n >= (1ull << 20) && n % (1ull << 20) == 0) return std::to_string(n >> 20) + " MiB";
    return std::to_string(n) + " bytes";
}

}  // namespace

InputFile::InputFile(const std::string& path, std::uint64_t maxBytes, const char* what) {
    // Non-blocking, so a FIFO opens at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        openFailed_ = true;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = std::strerror(errno);
        openFailed_ = true;
    } else if (!S_ISREG(st.st_mode)) {
        error_ = std::string("is ") + KindOf(st.st_mode) + ", not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        error_ = "is " + std::to_string(st.st_size) + " bytes, more than the " + Bytes(maxBytes) + " " + what +
                 " may be";
    } else {
        // Reads of a regular file block as usual.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Set only after every check has passed, so ok() stays false on a refusal; the return
        // skips the close below.
        fd_ = fd;
        size_ = static_cast<std::uint64_t>(st.st_size);
        return;
    }
    ::close(fd);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool InputFile::Read(char* into, size_t n, std::uint64_t offset) {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < n) {
        // pread may deliver less than asked: with n = 10 and 4 bytes received, the next call asks
        // for 6 at offset + 4.
        const ssize_t got = ::pread(fd_, into + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            error_ = got < 0 ? std::string("read failed: ") + std::strerror(errno)
                             : std::string("read failed: the file is shorter than when it was opened");
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool InputFile::ReadAll(std::string& out) {
    // Bytes appended since the open are not read; an opened empty file gives an empty string and
    // true.
    out.assign(static_cast<size_t>(size_), '\0');
    return Read(out.data(), out.size(), 0);
}

}  // namespace eng

#pragma once
// A file the game reads from outside (a scene file, an input script),
// opened only when it is a regular file and no larger than the cap for its
// kind. The name could be anything: a directory reads as nothing, a FIFO
// would block the open (and with it the thread that must later join the
// reader), a device such as /dev/zero never ends. Each is refused at open,
// which never blocks, with the reason.
#include <cstdint>
#include <string>

namespace eng {

class InputFile {
public:
    // The caps, as the README states them: far above what the game ships
    // (its largest scene is about 130 KB) and small enough to read whole.
    static constexpr std::uint64_t kMaxSceneBytes = 64ull << 20;
    static constexpr std::uint64_t kMaxScriptBytes = 4ull << 20;

    // `what` names the kind in the size error ("a scene file").
    InputFile(const std::string& path, std::uint64_t maxBytes, const char* what);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // The file could not be opened at all (missing, a permission); error()
    // is then the system's reason.
    bool openFailed() const { return openFailed_; }
    // Otherwise why it was refused ("is a FIFO, not a regular file") or a
    // read failed ("read failed: ..."), without the path; empty when ok.
    const std::string& error() const { return error_; }
    std::uint64_t size() const { return size_; }
    // Reads `n` bytes at `offset`; false (with error()) when fewer come.
    bool Read(char* into, size_t n, std::uint64_t offset);
    // The whole file; false (with error()) on failure.
    bool ReadAll(std::string& out);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string error_;
    bool openFailed_ = false;
};

}  // namespace eng

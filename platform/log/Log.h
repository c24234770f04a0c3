#pragma once
// The platform log: information, warning and error messages as plain text.
// Messages go to stderr (and to a file once LogToFile is called). Tests swap
// the sink with ScopedLogCapture to catch what a piece of code reports.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// A sink receives every message; it may be called from any thread, but never
// from two threads at once (the log serialises calls).
using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

// Replaces the sink and returns the previous one. An empty sink restores the
// default (stderr, plus the file when one is set).
LogSink SetSink(LogSink sink);
// Also writes every message to this file (appending). Returns false when the
// file cannot be opened.
bool ToFile(const std::string& path);
}  // namespace Log

// Captures messages while alive; restores the previous sink on destruction.
class ScopedLogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<Entry> Entries() const;
    // True when some message of this level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    LogSink previous_;
};

}  // namespace eng

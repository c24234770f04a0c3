/*
 * Routes each message either to an installed sink or to spdlog loggers for stderr and an optional
 * file. One mutex-guarded state holds all of these, so writing, swapping the sink and opening a
 * file exclude each other. ScopedLogCapture builds on the sink swap.
 */
#include "platform/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace eng {

namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;

    LogState() {
        console = std::make_shared<spdlog::logger>("fishing", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        console->set_pattern("%l: %v");
        console->set_level(spdlog::level::info);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // The lock stays held while the sink runs, so a sink must not call back into Log: the mutex is
    // not recursive.
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    // Passed as an argument, not as the format, so braces in the message print as they are.
    s.console->log(ToSpd(level), "{}", message);
    if (s.file) {
        s.file->log(ToSpd(level), "{}", message);
        // Flushed per message so that the last lines are not left in a buffer if the process dies.
        s.file->flush();
    }
}

void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }

LogSink SetSink(LogSink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    LogSink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

bool ToFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    try {
        s.file = std::make_shared<spdlog::logger>("fishing-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path));
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e %l: %v");
        return true;
    } catch (const spdlog::spdlog_ex&) {
        // A failed open also drops a file set earlier; stderr output goes on.
        s.file.reset();
        return false;
    }
}

}  // namespace Log

ScopedLogCapture::ScopedLogCapture() {
    // The sink holds `this`, so nested captures must be destroyed in reverse order, or a destroyed
    // one could be put back as the sink.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        entries_.push_back({level, std::string(text)});
    });
}

ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(previous_)); }

std::vector<ScopedLogCapture::Entry> ScopedLogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool ScopedLogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    // Matches substrings, case-sensitively; an empty text matches any message of the level.
    for (const Entry& e : entries_)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

size_t ScopedLogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const Entry& e : entries_)
        if (e.level == level) ++n;
    return n;
}

}  // namespace eng

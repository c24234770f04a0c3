/*
 * Brackets one play session with a start record and an end record, which share the number and
 * start time that Initialize keeps in members; EndSession writes nothing before Initialize or a
 * second time.
 */
#include "platform/services/LocalAnalytics.h"

#include "platform/services/EventFile.h"
#include "platform/services/GameVersion.h"
#include "platform/services/ServiceRecords.h"

namespace eng {

void LocalAnalytics::Initialize() {
    // Still true after EndSession, so a repeated call neither opens a new session nor takes a new
    // number.
    if (initialized_) return;
    initialized_ = true;
    ended_ = false;
    // One past the highest number given so far (not the count of starts):
    // numbers stay unique whatever was cut or skipped.
    const int last = ServiceRecords::path().empty() ? 0 : EventFile::LastSession(ServiceRecords::path()).last;
    session_ = last + 1;
    start_ = ServiceRecords::Now();
    // The length is measured on the steady clock, so setting the system time mid-session can make
    // "end" minus "start" differ from "seconds".
    startClock_ = std::chrono::steady_clock::now();
    ServiceRecords::Append("analytics", "session_start",
                           {{"session", session_}, {"start", start_}, {"version", GameVersion()}});
}

void LocalAnalytics::EndSession() {
    if (!initialized_ || ended_) return;
    ended_ = true;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startClock_).count();
    ServiceRecords::Append("analytics", "session_end",
                           {{"session", session_},
                            {"start", start_},
                            {"end", ServiceRecords::Now()},
                            {"seconds", seconds},
                            {"version", GameVersion()}});
}

}  // namespace eng

/*
 * Records the start and end of one analytics session through ServiceRecords. Initialize picks the
 * session number and notes the start time, which EndSession repeats in its own record with the
 * length.
 */
#include "platform/services/LocalAnalytics.h"

#include "platform/services/EventFile.h"
#include "platform/services/GameVersion.h"
#include "platform/services/ServiceRecords.h"

namespace eng {

void LocalAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    ended_ = false;
    int sessions = 0;
    // The number comes from the starts already on file: three give session 4. Without a path it is
    // 1.
    if (!ServiceRecords::path().empty())
        for (const auto& r : EventFile::Read(ServiceRecords::path()).records)
            if (r.value("service", "") == "analytics" && r.value("event", "") == "session_start") ++sessions;
    session_ = sessions + 1;
    start_ = ServiceRecords::Now();
    // The length is measured on the steady clock, so setting the system clock during play does not
    // distort it.
    startClock_ = std::chrono::steady_clock::now();
    ServiceRecords::Append("analytics", "session_start",
                           {{"session", session_}, {"start", start_}, {"version", GameVersion()}});
}

void LocalAnalytics::EndSession() {
    // initialized_ stays true after the end, so a later Initialize does not open a second session.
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

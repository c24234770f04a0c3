#pragma once
// The analytics service of builds without a vendor SDK: the session is
// recorded in the local event file (ServiceRecords) as two records,
//   {"time": …, "service": "analytics", "event": "session_start",
//    "session": N, "start": …, "version": …}
//   {"time": …, "service": "analytics", "event": "session_end",
//    "session": N, "start": …, "end": …, "seconds": …, "version": …}
// where N is one past the highest session number the file holds (read from
// its tail; reading it reports a cut or malformed line).
#include <chrono>
#include <string>

#include "platform/services/AnalyticsService.h"

namespace eng {

class LocalAnalytics : public AnalyticsService {
public:
    void Initialize() override;
    void EndSession() override;
    bool initialized() const { return initialized_; }

private:
    bool initialized_ = false;
    bool ended_ = false;
    int session_ = 0;
    std::string start_;
    std::chrono::steady_clock::time_point startClock_{};
};

}  // namespace eng

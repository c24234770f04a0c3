#pragma once
// The analytics service as the game reaches it; a phone build plugs a vendor
// SDK in behind it. Main thread.
namespace eng {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Starts the service and its session; later calls do nothing.
    virtual void Initialize() = 0;
    // The run ends (the host calls it at quit); nothing when never started.
    virtual void EndSession() = 0;
};

}  // namespace eng

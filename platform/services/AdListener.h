#pragma once
// What an ad network tells the game. Every callback arrives on the main
// thread, in the input phase of a frame (AdNetwork::DeliverCallbacks), never
// from inside Initialize, IsReady or Show; OnAdFinished comes once per shown
// ad. A callback may show another ad or remove listeners.
#include <string>

#include "platform/services/AdShowResult.h"

namespace eng {

class AdListener {
public:
    virtual ~AdListener() = default;
    // The placement can be shown now.
    virtual void OnAdReady(const std::string& placementId) = 0;
    // Something went wrong in the network (not tied to one shown ad).
    virtual void OnAdError(const std::string& message) = 0;
    // The ad of this placement covers the screen now.
    virtual void OnAdStarted(const std::string& placementId) = 0;
    // The ad of this placement is gone: failed, skipped or watched to the end.
    virtual void OnAdFinished(const std::string& placementId, AdShowResult result) = 0;
};

}  // namespace eng

#pragma once
// The social-network service as the game reaches it; a phone build plugs a
// vendor SDK in behind it. Main thread.
#include <string>

namespace eng {

class SocialService {
public:
    virtual ~SocialService() = default;
    // Starts the service for this application id and locale, every other
    // option at its default; later calls do nothing.
    virtual void Initialize(const std::string& appId, const std::string& locale) = 0;
};

}  // namespace eng

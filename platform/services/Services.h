#pragma once
// The game's analytics and social-network services: the local ones
// (LocalAnalytics, LocalSocial) unless others are installed (a vendor SDK's
// on a phone, a test's recorder). Main thread.
#include "platform/services/AnalyticsService.h"
#include "platform/services/SocialService.h"

namespace eng {

class Services {
public:
    static AnalyticsService& analytics();
    static SocialService& social();
    // Install (nullptr: the local one) and return the one replaced (nullptr
    // when that was the local one). Not owned.
    static AnalyticsService* SetAnalytics(AnalyticsService* service);
    static SocialService* SetSocial(SocialService* service);
};

}  // namespace eng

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
    // The local services back to before their start, as in a new process
    // (the game started over in this one): the next Initialize begins a new
    // session and records the social start again. End the session first.
    // Installed services are left as they are.
    static void RestartLocal();
};

}  // namespace eng

/*
 * Each getter chooses at call time between the installed pointer and the local object, so a swap
 * shows at the next call.
 */
#include "platform/services/Services.h"

#include <memory>

#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalSocial.h"

namespace eng {

namespace {
struct State {
    std::unique_ptr<LocalAnalytics> localAnalytics = std::make_unique<LocalAnalytics>();
    std::unique_ptr<LocalSocial> localSocial = std::make_unique<LocalSocial>();
    AnalyticsService* analytics = nullptr;
    SocialService* social = nullptr;
};
// Built on first use, so static initialisers elsewhere can already call in.
State& S() {
    static State s;
    return s;
}
}  // namespace

AnalyticsService& Services::analytics() { return S().analytics ? *S().analytics : *S().localAnalytics; }
SocialService& Services::social() { return S().social ? *S().social : *S().localSocial; }

AnalyticsService* Services::SetAnalytics(AnalyticsService* service) {
    AnalyticsService* previous = S().analytics;
    S().analytics = service;
    return previous;
}

// Assigns into the existing objects, so references to them from analytics() or social() stay
// valid.
void Services::RestartLocal() {
    *S().localAnalytics = LocalAnalytics();
    *S().localSocial = LocalSocial();
}

// With A installed, SetSocial(B) returns A; passing A back later restores it.
SocialService* Services::SetSocial(SocialService* service) {
    SocialService* previous = S().social;
    S().social = service;
    return previous;
}

}  // namespace eng

/*
 * Records the app id and locale on the first Initialize and ignores later calls, whatever their
 * arguments.
 */
#include "platform/services/LocalSocial.h"

#include "platform/services/ServiceRecords.h"

namespace eng {

void LocalSocial::Initialize(const std::string& appId, const std::string& locale) {
    if (initialized_) return;
    initialized_ = true;
    ServiceRecords::Append("social", "initialize", {{"appId", appId}, {"locale", locale}});
}

}  // namespace eng

#pragma once
// The social-network service of builds without a vendor SDK: its start-up
// is recorded in the local event file (ServiceRecords) as
//   {"time": …, "service": "social", "event": "initialize",
//    "appId": …, "locale": …}
#include "platform/services/SocialService.h"

namespace eng {

class LocalSocial : public SocialService {
public:
    void Initialize(const std::string& appId, const std::string& locale) override;
    bool initialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace eng

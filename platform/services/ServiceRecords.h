#pragma once
// Where the local services (analytics, the social network) record what
// they are asked: the event file beside the save, set by the host when it
// opens the store (empty: nothing is recorded). Main thread.
#include <nlohmann/json.hpp>

#include <string>

namespace eng {

class ServiceRecords {
public:
    // A name that is there but is not a regular file (a directory, a FIFO,
    // a device) is refused with a warning: nothing is recorded.
    static void SetPath(std::string path);
    static const std::string& path();
    // `record` with "time" (UTC, ISO 8601 with milliseconds) and "service"
    // put first, appended as one line; false when not recorded.
    static bool Append(const std::string& service, const std::string& event, nlohmann::json fields = {});
    // The current time as written in "time".
    static std::string Now();
};

}  // namespace eng

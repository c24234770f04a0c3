/*
 * Stamps each service event with the UTC time and hands it to EventFile as one JSON record, under
 * a path shared by the whole process; while that path is empty, Append returns false before
 * building anything.
 */
#include "platform/services/ServiceRecords.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/log/Log.h"
#include "platform/services/EventFile.h"

namespace eng {

namespace {
std::string& Path() {
    static std::string p;
    return p;
}
}  // namespace

void ServiceRecords::SetPath(std::string path) {
    std::string what;
    if (!path.empty() && EventFile::IsSpecial(path, &what)) {
        Log::Warning("event file " + path + " is not used: " + what + "; the services run without it");
        // A refused path also replaces the earlier one, so recording stops instead of going on in
        // the old file.
        path.clear();
    }
    Path() = std::move(path);
}
const std::string& ServiceRecords::path() { return Path(); }

std::string ServiceRecords::Now() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // The remainder is the part below a second: 1700000000123 ms gives 123, printed as ".123".
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    // Room for every field at an int's widest, as the compiler counts; the
    // time itself takes 24.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return buf;
}

bool ServiceRecords::Append(const std::string& service, const std::string& event, nlohmann::json fields) {
    if (Path().empty()) return false;
    // The ordered type keeps insertion order, so these three keys lead the line; a field with one
    // of their names replaces the value in place.
    nlohmann::ordered_json record;
    record["time"] = Now();
    record["service"] = service;
    record["event"] = event;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
    return EventFile::Append(Path(), record);
}

}  // namespace eng

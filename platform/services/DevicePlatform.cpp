/*
 * Answers which kind of device the game runs on: the override if one is set, otherwise the kind
 * the preprocessor chose.
 */
#include "platform/services/DevicePlatform.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace eng {

namespace {
std::optional<DeviceKind>& Overridden() {
    static std::optional<DeviceKind> kind;
    return kind;
}

constexpr DeviceKind BuiltFor() {
#if defined(__ANDROID__)
    return DeviceKind::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    // __APPLE__ is defined on macOS too, so TARGET_OS_IPHONE is needed; a Mac counts as Desktop.
    return DeviceKind::IOS;
#else
    return DeviceKind::Desktop;
#endif
}
}  // namespace

DeviceKind DevicePlatform::kind() { return Overridden().value_or(BuiltFor()); }
void DevicePlatform::Override(std::optional<DeviceKind> kind) { Overridden() = kind; }

}  // namespace eng

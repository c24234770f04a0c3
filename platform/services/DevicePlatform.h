#pragma once
// The kind of device the game runs on, fixed when it is built. Tests may
// pretend to be on another (Override), to see what the game picks there.
#include <optional>

namespace eng {

enum class DeviceKind { Desktop, Android, IOS };

class DevicePlatform {
public:
    static DeviceKind kind();
    static bool IsIOS() { return kind() == DeviceKind::IOS; }
    static bool IsAndroid() { return kind() == DeviceKind::Android; }
    // nullopt: the real device again.
    static void Override(std::optional<DeviceKind> kind);
};

}  // namespace eng

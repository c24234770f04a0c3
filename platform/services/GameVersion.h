#pragma once
// The version of this build, as the services report it.
namespace eng {

inline const char* GameVersion() {
#ifdef FISHING_VERSION
    return FISHING_VERSION;
#else
    return "0.0.0";
#endif
}

}  // namespace eng

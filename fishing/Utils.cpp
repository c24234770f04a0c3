#include "fishing/Utils.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace game {

std::string Utils::uniqID() {
    // From the system's entropy, not the game's seeded generator: two
    // designers (or two runs with one seed) must never get the same id.
    std::random_device device;
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        const uint32_t bits = device();
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", bits);
        id += hex;
    }
    return id;
}

}  // namespace game

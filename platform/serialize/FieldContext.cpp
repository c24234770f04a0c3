/*
 * Builds the place text that starts a load error, leaving out empty parts.
 */
#include "platform/serialize/FieldContext.h"

namespace eng {

std::string LoadContext::Where() const {
    std::string s = file.empty() ? std::string("<memory>") : file;
    if (!objectId.empty()) s += ": object '" + objectId + "'";
    if (!component.empty()) s += ", component '" + component + "'";
    if (!path.empty()) {
        s += ", field '";
        for (size_t i = 0; i < path.size(); ++i) {
            // Indexes join without a dot: "rods", "[2]", "speed" reads rods[2].speed.
            if (i && path[i][0] != '[') s += ".";
            s += path[i];
        }
        s += "'";
    }
    return s;
}

}  // namespace eng

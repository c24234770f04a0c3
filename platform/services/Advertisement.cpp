/*
 * Keeps the pointer to the installed ad network and falls back to the built-in offline one while
 * that pointer is null.
 */
#include "platform/services/Advertisement.h"

#include "platform/services/OfflineAdNetwork.h"

namespace eng {

namespace {
AdNetwork*& Installed() {
    static AdNetwork* network = nullptr;
    return network;
}
}  // namespace

OfflineAdNetwork& Advertisement::offline() {
    // Built on first use; network() does not create it while another is installed.
    static OfflineAdNetwork network;
    return network;
}

AdNetwork& Advertisement::network() {
    AdNetwork* n = Installed();
    return n ? *n : offline();
}

AdNetwork* Advertisement::SetNetwork(AdNetwork* network) {
    AdNetwork* previous = Installed();
    Installed() = network;
    return previous;
}

}  // namespace eng

#pragma once
// The game's ad network: OfflineAdNetwork unless another is installed (a
// vendor SDK's on a phone, a test's ScriptedAdNetwork). Main thread.
#include "platform/services/AdNetwork.h"

namespace eng {

class OfflineAdNetwork;

class Advertisement {
public:
    static AdNetwork& network();
    // Installs `network` (nullptr: the offline one) and returns the one it
    // replaces (nullptr when that was the offline one). Not owned.
    static AdNetwork* SetNetwork(AdNetwork* network);
    // The built-in offline network (whether installed or not).
    static OfflineAdNetwork& offline();
};

}  // namespace eng

#include "platform/host/StoreCommitSystem.h"

#include "platform/storage/SettingsStore.h"

namespace eng {

void StoreCommitSystem::OnFrameEnd() {
    if (!SettingsStore::HasPendingWrites()) return;
    // A failed commit keeps the values and is logged by the store; the next
    // frame tries again.
    (void)SettingsStore::Commit();
}

}  // namespace eng

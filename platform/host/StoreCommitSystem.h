#pragma once
// Commits the settings store at the end of every frame that wrote to it, so
// that the writes of one frame land in one transaction.
#include "platform/runtime/EngineSystem.h"

namespace eng {

class World;

class StoreCommitSystem : public EngineSystem {
public:
    explicit StoreCommitSystem(World&) : EngineSystem(SystemOrder::StoreCommit) {}
    void OnFrameEnd() override;
};

}  // namespace eng

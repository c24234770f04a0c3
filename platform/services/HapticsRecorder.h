#pragma once
// For tests: while alive, every haptic tick is recorded here instead of
// reaching a device; the previous sink comes back on destruction.
#include <cstddef>
#include <vector>

#include "platform/services/HapticsSink.h"

namespace eng {

class HapticsRecorder : public HapticsSink {
public:
    HapticsRecorder();
    ~HapticsRecorder() override;
    HapticsRecorder(const HapticsRecorder&) = delete;
    HapticsRecorder& operator=(const HapticsRecorder&) = delete;

    void Impact(HapticsImpact impact) override { calls_.push_back(impact); }

    const std::vector<HapticsImpact>& calls() const { return calls_; }
    size_t Count(HapticsImpact impact) const;
    void Clear() { calls_.clear(); }

private:
    std::vector<HapticsImpact> calls_;
    HapticsSink* previous_ = nullptr;
};

}  // namespace eng

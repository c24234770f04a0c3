#pragma once
// The timeline behind a TweenSequence (see TweenSequence.h for what the
// items mean). Item start times are laid out again whenever items were
// added, so items may come in before or while the sequence plays.
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/TweenBody.h"

namespace eng {

class SequenceBody final : public TweenBody {
public:
    void AddTween(uint32_t node, bool join);
    void AddInterval(double seconds);
    void AddCallback(std::function<void()> fn);
    // A child's delay or length changed.
    void MarkDirty() { dirty_ = true; }

    double Length(TweenSystem& system) const override;
    void Apply(TweenSystem& system, float progress, double localTime, bool atEnd) override;
    void Finish(TweenSystem& system, float progress) override;
    void Abort(TweenSystem& system) override;
    std::span<const uint32_t> Children() const override { return children_; }

private:
    enum class Kind { Tween, Join, Interval, Callback };
    struct Item {
        Kind kind;
        uint32_t node = 0;
        double seconds = 0;
        std::shared_ptr<const std::function<void()>> fn;
        double start = 0;
        double length = 0;
        bool done = false;
    };
    void Layout(TweenSystem& system) const;
    // Runs every item that is due by `now` (seconds on the timeline).
    void RunUntil(TweenSystem& system, double now);

    mutable std::vector<Item> items_;
    std::vector<uint32_t> children_;
    mutable double total_ = 0;
    mutable size_t laidOut_ = 0;
    mutable bool dirty_ = false;
};

}  // namespace eng

/*
 * Plays tweens, pauses and calls in list order against one timeline. Adding an item only marks the
 * layout stale; the next call that needs times has Layout assign starts and lengths. RunUntil then
 * hands each due tween its own local time, and done flags keep items from running twice. Child
 * tweens live in the tween system and are referred to by index.
 */
#include "platform/tween/SequenceBody.h"

#include <algorithm>
#include <limits>

#include "platform/tween/TweenSystem.h"

namespace eng {

namespace {
constexpr double kEpsilon = 1e-5;  // as in TweenSystem
}

void SequenceBody::AddTween(uint32_t node, bool join) {
    Item it;
    it.kind = join ? Kind::Join : Kind::Tween;
    it.node = node;
    items_.push_back(std::move(it));
    children_.push_back(node);
    dirty_ = true;
}

void SequenceBody::AddInterval(double seconds) {
    Item it;
    it.kind = Kind::Interval;
    it.seconds = seconds;
    items_.push_back(std::move(it));
    dirty_ = true;
}

void SequenceBody::AddCallback(std::function<void()> fn) {
    Item it;
    it.kind = Kind::Callback;
    // An empty function leaves the pointer null, so the item takes its place on the timeline and
    // calls nothing.
    if (fn) it.fn = std::make_shared<const std::function<void()>>(std::move(fn));
    items_.push_back(std::move(it));
    dirty_ = true;
}

// A tween of 1 s, a joined one of 2 s and a pause of 0.5 s start at 0, 0 and 2, for a total of
// 2.5.
void SequenceBody::Layout(TweenSystem& system) const {
    double end = 0, previousStart = 0;
    for (Item& it : items_) {
        switch (it.kind) {
            case Kind::Tween:
                it.start = end;
                it.length = system.SpanOf(it.node);
                break;
            case Kind::Join:
                it.start = previousStart;
                it.length = system.SpanOf(it.node);
                break;
            case Kind::Interval:
                it.start = end;
                it.length = it.seconds;
                break;
            case Kind::Callback:
                it.start = end;
                it.length = 0;
                break;
        }
        // Set for joined items too, so several joins in a row share one start.
        previousStart = it.start;
        // A short joined tween must not pull the end back before a longer one.
        end = std::max(end, it.start + it.length);
    }
    total_ = end;
    laidOut_ = items_.size();
    dirty_ = false;
}

double SequenceBody::Length(TweenSystem& system) const {
    if (dirty_) Layout(system);
    return total_;
}

void SequenceBody::RunUntil(TweenSystem& system, double now) {
    if (dirty_) Layout(system);
    // Items added by a callback during this pass wait for the next update.
    const size_t count = laidOut_;
    for (size_t k = 0; k < count; ++k) {
        if (items_[k].done || now + kEpsilon < items_[k].start) continue;
        switch (items_[k].kind) {
            case Kind::Tween:
            case Kind::Join: {
                uint32_t node = items_[k].node;
                // The child subtracts its own delay from this time, which is why SpanOf counts the
                // delay in the length.
                system.Advance(node, now - items_[k].start);
                if (system.IsFinished(node)) items_[k].done = true;
                break;
            }
            case Kind::Interval:
                if (now + kEpsilon >= items_[k].start + items_[k].length) items_[k].done = true;
                break;
            case Kind::Callback: {
                // Marked before the call, so a callback that completes this sequence does not run
                // itself again through Finish.
                items_[k].done = true;
                if (auto fn = items_[k].fn) (*fn)();  // a copy: the call may append and move items_
                break;
            }
        }
    }
}

void SequenceBody::Apply(TweenSystem& system, float, double localTime, bool atEnd) {
    // At the end every item is due, whatever rounding says about its start.
    RunUntil(system, atEnd ? std::numeric_limits<double>::infinity() : localTime);
}

// Unlike RunUntil this ignores start times: what is not done yet is completed in list order,
// including tweens that never began.
void SequenceBody::Finish(TweenSystem& system, float) {
    if (dirty_) Layout(system);
    for (size_t k = 0; k < laidOut_; ++k) {
        if (items_[k].done) continue;
        items_[k].done = true;
        switch (items_[k].kind) {
            case Kind::Tween:
            case Kind::Join: system.KillNode(items_[k].node, true); break;
            case Kind::Interval: break;
            case Kind::Callback:
                if (auto fn = items_[k].fn) (*fn)();
                break;
        }
    }
}

// Children that have already finished are ignored by KillNode.
void SequenceBody::Abort(TweenSystem& system) {
    for (uint32_t node : children_) system.KillNode(node, false);
}

}  // namespace eng

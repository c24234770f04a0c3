#pragma once
// Multicast callback lists: `CallbackList<>` (no argument) and, for trigger
// relays, `CallbackList<Collider&>`.
//
// A subscriber may be bound to an owner object (a component): once that
// owner is destroyed it is skipped, so a subscription that is never removed
// cannot turn into a call on freed memory. Raising an empty list does
// nothing. Subscribers added while the list is being raised are called from
// the next raise on; removed ones are not called again. Raising allocates
// nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/object/Object.h"

namespace eng {

template <class... Args>
class CallbackList {
public:
    using Token = uint64_t;

    Token Add(std::function<void(Args...)> fn) { return Push(nullptr, std::move(fn)); }
    // Bound to `owner`: skipped once the owner is destroyed.
    Token Add(Object* owner, std::function<void(Args...)> fn) { return Push(owner, std::move(fn)); }
    template <class C>
    Token Add(C* owner, void (C::*method)(Args...)) {
        return Push(owner, [owner, method](Args... args) { (owner->*method)(args...); });
    }

    void Remove(Token token) {
        for (Entry& e : entries_)
            if (e.token == token) {
                e.fn = nullptr;
                dirty_ = true;
            }
        Compact();
    }
    void Clear() {
        for (Entry& e : entries_) e.fn = nullptr;
        dirty_ = true;
        Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            if (!e.fn) continue;
            if (e.bound) {
                auto owner = e.owner.lock();
                if (!owner || owner->IsDestroyed()) {
                    e.fn = nullptr;
                    dirty_ = true;
                    continue;
                }
            }
            // Copy: the subscriber may remove itself (or add others) while running.
            auto fn = e.fn;
            (*fn)(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    bool empty() const {
        for (const Entry& e : entries_)
            if (e.fn && !(e.bound && Gone(e))) return false;
        return true;
    }
    size_t size() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            if (e.fn && !(e.bound && Gone(e))) ++n;
        return n;
    }

private:
    struct Entry {
        Token token;
        bool bound;
        std::weak_ptr<const Object> owner;
        std::shared_ptr<const std::function<void(Args...)>> fn;
    };
    static bool Gone(const Entry& e) {
        auto o = e.owner.lock();
        return !o || o->IsDestroyed();
    }
    Token Push(Object* owner, std::function<void(Args...)> fn) {
        Token t = ++nextToken_;
        Entry e{t, owner != nullptr, {}, std::make_shared<const std::function<void(Args...)>>(std::move(fn))};
        if (owner) e.owner = static_cast<const Object*>(owner)->weak_from_this();
        entries_.push_back(std::move(e));
        return t;
    }
    void Compact() {
        if (depth_ || !dirty_) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    Token nextToken_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace eng

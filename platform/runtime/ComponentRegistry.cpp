/*
 * Keeps one mutex-guarded table of component types for the whole process, beside a map from type
 * name to execution order. Registration and the order table may come in either sequence: a new
 * type looks its name up in the map, and a new table rewrites the types already registered.
 */
#include "platform/runtime/ComponentRegistry.h"

#include <deque>
#include <mutex>

namespace eng {

namespace {
struct RegistryState {
    std::mutex mutex;
    // Callers keep references and pointers to entries after the lock is released; push_back on a
    // deque leaves them valid, where a vector could move the entries.
    std::deque<ComponentType> types;  // stable addresses
    std::map<std::string, int, std::less<>> order;
};
RegistryState& State() {
    static RegistryState s;
    return s;
}
}  // namespace

const ComponentType& ComponentRegistry::Register(std::string name, std::type_index type,
                                                 std::function<std::shared_ptr<Component>()> create,
                                                 const FieldSet* fields, void* (*self)(Component*)) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    // A type already present is returned unchanged, and the new name, factory and fields are
    // dropped.
    for (ComponentType& t : s.types)
        if (t.type == type) return t;
    ComponentType t;
    t.name = std::move(name);
    t.type = type;
    t.create = std::move(create);
    t.fields = fields;
    t.self = self;
    if (auto it = s.order.find(t.name); it != s.order.end()) t.executionOrder = it->second;
    s.types.push_back(std::move(t));
    return s.types.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    for (const ComponentType& t : s.types)
        if (t.name == name) return &t;
    return nullptr;
}

void ComponentRegistry::SetExecutionOrder(const std::vector<std::pair<std::string, int>>& table) {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    s.order.clear();
    // A name listed twice keeps its last order.
    for (const auto& [name, order] : table) s.order[name] = order;
    for (ComponentType& t : s.types) {
        auto it = s.order.find(t.name);
        // A type missing from the new table falls back to 0, so no order survives from the
        // previous one.
        t.executionOrder = it == s.order.end() ? 0 : it->second;
    }
}

std::vector<std::pair<std::string, int>> ComponentRegistry::ExecutionOrder() {
    RegistryState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.order.begin(), s.order.end()};
}

}  // namespace eng

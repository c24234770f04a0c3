#pragma once
// Every component type the scene files can name: its name, how to make one,
// its designer fields and its place in the before-first-frame order.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/serialize/Fields.h"

namespace eng {

class Component;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    const FieldSet* fields = nullptr;
    // The address the field accessors expect, from a Component pointer.
    void* (*self)(Component*) = nullptr;
    // Lower runs earlier; types missing from the order table get 0.
    int executionOrder = 0;
};

class ComponentRegistry {
public:
    // Registers T (idempotent) and returns its entry. T needs ENG_COMPONENT
    // and, for designer fields, a static DeclareFields(Fields<T>&).
    template <class T>
    static const ComponentType& Get() {
        static const ComponentType& entry = Register(
            std::string(T::TypeName), typeid(T), [] { return std::shared_ptr<Component>(std::make_shared<T>()); },
            &FieldsOf<T>(), [](Component* c) -> void* { return static_cast<T*>(c); });
        return entry;
    }
    static const ComponentType* Find(std::string_view name);

    // The execution order of before-first-frame steps: type name -> order.
    // Applies to types registered before or after the call.
    static void SetExecutionOrder(const std::vector<std::pair<std::string, int>>& table);
    static std::vector<std::pair<std::string, int>> ExecutionOrder();

private:
    static const ComponentType& Register(std::string name, std::type_index type,
                                         std::function<std::shared_ptr<Component>()> create, const FieldSet* fields,
                                         void* (*self)(Component*));
};

}  // namespace eng

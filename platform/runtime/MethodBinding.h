#pragma once
// A call that a scene file wires to a control: a component and one of the
// methods its type declares beside its fields (Fields<T>::Method), with the
// argument the method takes. In a file:
//
//     "onClick": [ { "target": "menu", "method": "MenuController.startGame" },
//                  { "target": "loader", "method": "SceneLoad.LoadScene", "argument": "Main" } ]
//
// `target` is the id of an object (its component of the named type is
// meant) or of a component of that type. The file is rejected, naming the
// file, the object and the field, when the type declares no such method,
// the argument is missing, extra or of the wrong kind, or the target has no
// component of the type. A template copy's binding to a component inside
// the template calls the copy's component.
#include <string>

#include "platform/object/Object.h"
#include "platform/serialize/Fields.h"

namespace eng {

class Component;

struct MethodBinding {
    Ref<Component> target;
    std::string method;  // "Type.method"
    MethodArgument argument;
    const MethodInfo* info = nullptr;

    // Calls the method when the target is still alive; returns whether it did.
    bool Invoke() const;
};

template <>
struct FieldCodec<MethodBinding> {
    static void Load(MethodBinding& v, const Json& j, LoadContext& ctx);
    static Json Save(const MethodBinding& v, const SaveContext& ctx);
    static void Copy(const MethodBinding& from, MethodBinding& to, const CopyContext& ctx);
};

}  // namespace eng

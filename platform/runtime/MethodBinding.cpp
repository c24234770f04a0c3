/*
 * Turns a "Type.method" entry of a scene file into a callable binding, and back into JSON. Load
 * checks the method and its argument at once against the registered type, but only queues the
 * target id; the binding has no target until the queued reference is accepted. Invoke then needs
 * both the live target and the method info found by Load.
 */
#include "platform/runtime/MethodBinding.h"

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/GameObject.h"

namespace eng {

namespace {

// The index is the position of the alternative held in MethodArgument, the same numbering
// ReadArgument uses.
const char* ArgumentKind(size_t index) {
    switch (index) {
        case 1: return "a string";
        case 2: return "a number";
        case 3: return "a whole number";
        case 4: return "true or false";
        default: return "nothing";
    }
}

// Index 0 must not get here, as it would be read as a bool; Load handles methods without an
// argument itself.
MethodArgument ReadArgument(size_t index, const Json& j, LoadContext& ctx) {
    switch (index) {
        case 1: {
            std::string s;
            FieldCodec<std::string>::Load(s, j, ctx);
            return s;
        }
        case 2: {
            float f = 0;
            FieldCodec<float>::Load(f, j, ctx);
            return f;
        }
        case 3: {
            int i = 0;
            FieldCodec<int>::Load(i, j, ctx);
            return i;
        }
        default: {
            bool b = false;
            FieldCodec<bool>::Load(b, j, ctx);
            return b;
        }
    }
}

Json WriteArgument(const MethodArgument& a) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, float>)
                return detail::WriteFloat(v);
            else
                return v;
        },
        a);
}

}  // namespace

// Returns false, calling nothing, when the target is gone or no method was ever resolved.
bool MethodBinding::Invoke() const {
    Component* c = target.get();
    if (!c || !info) return false;
    // self converts the Component pointer to the address of the concrete type, which the stored
    // call expects and which can differ from c.
    info->call(c->Type().self(c), argument);
    return true;
}

void FieldCodec<MethodBinding>::Load(MethodBinding& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) detail::WrongType(j, "an object with \"target\" and \"method\"", ctx);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument")
            ctx.Fail("unknown key \"" + it.key() + "\" (expected \"target\", \"method\" and \"argument\")");
    if (!j.contains("method")) ctx.Fail("missing \"method\" (\"Type.method\")");
    // The key stays on the path while its value is checked, so that a failure can name it; each
    // push needs its pop.
    ctx.path.push_back("method");
    FieldCodec<std::string>::Load(v.method, j["method"], ctx);
    // Splits at the first dot. In "SceneLoad.LoadScene" the dot is at 9, so the type is characters
    // 0 to 8 and the method starts at 10. A missing, leading or trailing dot is rejected.
    const size_t dot = v.method.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == v.method.size())
        ctx.Fail("\"" + v.method + "\" is not of the form \"Type.method\"");
    const std::string typeName = v.method.substr(0, dot);
    const ComponentType* type = ComponentRegistry::Find(typeName);
    // The code below relies on Fail not returning, since type is dereferenced next.
    if (!type) ctx.Fail("unknown component type \"" + typeName + "\"");
    v.info = type->fields->FindMethod(std::string_view(v.method).substr(dot + 1));
    if (!v.info) ctx.Fail(typeName + " declares no method \"" + v.method.substr(dot + 1) + "\" for scene files");
    ctx.path.pop_back();

    ctx.path.push_back("argument");
    if (v.info->argument == 0) {
        // An explicit null counts as no argument here.
        if (j.contains("argument") && !j["argument"].is_null()) ctx.Fail(v.method + " takes no argument");
        v.argument = std::monostate{};
    } else {
        if (!j.contains("argument")) ctx.Fail(v.method + " takes " + ArgumentKind(v.info->argument) + " argument");
        v.argument = ReadArgument(v.info->argument, j["argument"], ctx);
    }
    ctx.path.pop_back();

    ctx.path.push_back("target");
    if (!j.contains("target") || !j["target"].is_string()) {
        const Json none;
        detail::WrongType(j.contains("target") ? j["target"] : none, "an object or component id", ctx);
    }
    // Drops any earlier target, so a reloaded binding cannot call the old one while its reference
    // is pending.
    v.target.Reset();
    LoadContext::PendingRef ref;
    ref.id = j["target"].get<std::string>();
    ref.where = ctx.Where();
    ref.expected = "an object with a " + typeName + " (or such a component)";
    // Captures v by reference, so the binding must stay at the same address until the reference is
    // resolved.
    ref.accept = [&v, type](GameObject* o, Component* c) -> bool {
        if (c) {
            // The registry holds one entry per type, so comparing addresses is enough; a component
            // of a derived type with its own entry does not match.
            if (&c->Type() != type) return false;
            v.target = Ref<Component>(c);
            return true;
        }
        // With several components of the type on the object, the first one not destroyed is taken.
        for (const auto& own : o->components())
            if (!own->IsDestroyed() && &own->Type() == type) {
                v.target = Ref<Component>(own.get());
                return true;
            }
        return false;
    };
    ctx.refs.push_back(std::move(ref));
    ctx.path.pop_back();
}

Json FieldCodec<MethodBinding>::Save(const MethodBinding& v, const SaveContext& ctx) {
    Json out = Json::object();
    out["target"] = FieldCodec<Ref<Component>>::Save(v.target, ctx);
    out["method"] = v.method;
    // Left out for methods without an argument, a form Load accepts. The method info is not
    // written, as Load finds it again by name.
    if (v.argument.index() != 0) out["argument"] = WriteArgument(v.argument);
    return out;
}

void FieldCodec<MethodBinding>::Copy(const MethodBinding& from, MethodBinding& to, const CopyContext& ctx) {
    to.method = from.method;
    to.argument = from.argument;
    to.info = from.info;
    FieldCodec<Ref<Component>>::Copy(from.target, to.target, ctx);
}

}  // namespace eng

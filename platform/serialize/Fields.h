#pragma once
// Designer fields: each component type (and each plain record type used in
// designer data) declares its fields once, as (name, member):
//
//     static void DeclareFields(eng::Fields<Boat>& f) {
//         f.Field("speed", &Boat::speed).Field("target", &Boat::target);
//     }
//
// The member's initialiser is the field's default. That one declaration
// loads the field from JSON, saves it, and copies it when a template is
// instantiated (references into the template are remapped to the copy).
//
// Two marks may follow a field and apply to it:
//
//     f.Field("segments", &MeshRenderer::segments).Range(3, 256)
//      .Field("cameraBrain", &GameController::cameraBrain).Required();
//
// Range(min, max) bounds a number (each component of a vector): a file with
// a value outside it (or a NaN) is rejected naming the place, so a count or
// size that allocates stays within what a phone can hold. Required() marks a
// reference the game relies on: a file that leaves it empty still loads (the
// code skips what needs it), and the load warns once naming the place. On a
// list it applies to each entry; on a record (or a list of records) it checks
// the record's own required references, so a record the code fills in at
// run time is not checked where it is not marked.
//
// Beside its fields a component may declare methods that a scene file can
// bind to a control (a button's click), without an argument or with one
// string, float, int or bool:
//
//     f.Field("loadingBar", &MenuController::loadingBar)
//      .Method("startGame", &MenuController::startGame);
//
// Supported member types: bool, integers, float, double, std::string,
// enumerations (by member name when EnumInfo is specialised, else by number),
// Vec2, Vec2i, Vec3, Quat, Rgba, Ref<GameObject>, Ref<SomeComponent>,
// std::vector of any of these, and records that declare their own fields.
// Other types plug in by specialising FieldCodec<T>.
#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/serialize/FieldContext.h"

namespace eng {

using Json = nlohmann::json;

class GameObject;
class Component;

// A field path as LoadContext keeps it: names and "[i]" indexes.
using FieldPath = std::vector<std::string>;

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Json& value, LoadContext& ctx)> load;
    std::function<Json(const void* owner, const SaveContext& ctx)> save;
    std::function<void(const void* from, void* to, const CopyContext& ctx)> copy;

    // The numbers the field holds (one per component), for the range check;
    // null for fields that are not numbers or vectors of numbers.
    std::function<void(const void* owner, std::vector<double>& out)> numbers;
    // Whether those numbers are floats, whose range bounds are taken as the
    // floats nearest to them: a file's "0.01" reads as that float, just
    // below the double 0.01, and must still meet a bound of 0.01.
    bool singlePrecision = false;
    bool ranged = false;
    double min = 0, max = 0;

    bool requirable = false;  // a Ref, a record, or a list of them
    bool required = false;
    // Appends the path of every required reference left empty at or below
    // this field (`path` holds the field's own path on entry); null for
    // fields that cannot hold one.
    std::function<void(const void* owner, bool required, FieldPath& path, std::vector<FieldPath>& out)> findEmpty;
};

// A method's argument as a scene file gives it.
using MethodArgument = std::variant<std::monostate, std::string, float, int, bool>;

struct MethodInfo {
    std::string name;
    // The alternative of MethodArgument the method takes (0: none).
    size_t argument = 0;
    std::function<void(void* owner, const MethodArgument& argument)> call;
};

// The type-erased list of a type's fields.
class FieldSet {
public:
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* Find(std::string_view name) const {
        for (const FieldInfo& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    void Add(FieldInfo info) { fields_.push_back(std::move(info)); }
    const std::vector<MethodInfo>& methods() const { return methods_; }
    const MethodInfo* FindMethod(std::string_view name) const {
        for (const MethodInfo& m : methods_)
            if (m.name == name) return &m;
        return nullptr;
    }
    void AddMethod(MethodInfo info) { methods_.push_back(std::move(info)); }

    // Loads every key of `object` into `owner`; an unknown key or a value of
    // the wrong type throws SceneLoadError naming the place.
    void LoadAll(void* owner, const Json& object, LoadContext& ctx) const;
    Json SaveAll(const void* owner, const SaveContext& ctx) const;
    void CopyAll(const void* from, void* to, const CopyContext& ctx) const;
    // The paths (below `path`) of required references that are empty.
    void FindEmptyRequired(const void* owner, FieldPath& path, std::vector<FieldPath>& out) const;

    // Marks for the field added last (see Fields<T>::Range and Required).
    void SetRange(double min, double max);
    void SetRequired();

private:
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

// Names of an enumeration's members, in value order starting at 0.
// Specialise with ENG_ENUM_NAMES(Type, "a", "b", ...).
template <class E>
struct EnumInfo {
    static constexpr bool known = false;
};

#define ENG_ENUM_NAMES(E, ...)                                                              \
    template <>                                                                             \
    struct eng::EnumInfo<E> {                                                               \
        static constexpr bool known = true;                                                 \
        static std::span<const std::string_view> Names() {                                  \
            static constexpr std::string_view names[] = {__VA_ARGS__};                      \
            return names;                                                                   \
        }                                                                                   \
    };

template <class T, class Enable = void>
struct FieldCodec;

template <class T>
class Fields;

template <class T>
concept DeclaresFields = requires(Fields<T>& f) { T::DeclareFields(f); };

// The field list of a record or component type, built once.
template <class T>
const FieldSet& FieldsOf();

namespace detail {
// The numbers of a value that a range bounds.
template <class M>
struct NumberParts {
    static constexpr bool known = false;
};
template <class M>
    requires(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>)
struct NumberParts<M> {
    static constexpr bool known = true;
    static constexpr bool single = std::is_same_v<M, float>;
    static void Get(const M& v, std::vector<double>& out) { out.push_back(static_cast<double>(v)); }
};
template <>
struct NumberParts<Vec2> {
    static constexpr bool known = true;
    static constexpr bool single = true;
    static void Get(const Vec2& v, std::vector<double>& out) { out.insert(out.end(), {v.x, v.y}); }
};
template <>
struct NumberParts<Vec2i> {
    static constexpr bool known = true;
    static constexpr bool single = false;
    static void Get(const Vec2i& v, std::vector<double>& out) { out.insert(out.end(), {double(v.x), double(v.y)}); }
};
template <>
struct NumberParts<Vec3> {
    static constexpr bool known = true;
    static constexpr bool single = true;
    static void Get(const Vec3& v, std::vector<double>& out) { out.insert(out.end(), {v.x, v.y, v.z}); }
};

// Where a value may hold references: itself (Ref), its entries (lists) or
// its own fields (records).
template <class M>
struct RefParts {
    static constexpr bool mayHold = false;
};
template <class T>
struct RefParts<Ref<T>> {
    static constexpr bool mayHold = true;
    static void Find(const Ref<T>& v, bool required, FieldPath& path, std::vector<FieldPath>& out) {
        if (required && !v.get()) out.push_back(path);
    }
};
template <class E>
struct RefParts<std::vector<E>> {
    static constexpr bool mayHold = RefParts<E>::mayHold;
    static void Find(const std::vector<E>& v, bool required, FieldPath& path, std::vector<FieldPath>& out) {
        for (size_t i = 0; i < v.size(); ++i) {
            path.push_back("[" + std::to_string(i) + "]");
            RefParts<E>::Find(v[i], required, path, out);
            path.pop_back();
        }
    }
};
template <class R>
    requires(DeclaresFields<R> && !std::is_base_of_v<Object, R>)
struct RefParts<R> {
    static constexpr bool mayHold = true;
    static void Find(const R& v, bool required, FieldPath& path, std::vector<FieldPath>& out) {
        if (required) FieldsOf<R>().FindEmptyRequired(&v, path, out);
    }
};
}  // namespace detail

template <class T>
class Fields {
public:
    explicit Fields(FieldSet& set) : set_(set) {}

    // `member` may belong to T or to one of its bases.
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    Fields& Field(const char* name, M B::*member) {
        FieldInfo info;
        info.name = name;
        info.load = [member, name = std::string(name)](void* owner, const Json& value, LoadContext& ctx) {
            ctx.path.push_back(name);
            FieldCodec<M>::Load(static_cast<T*>(owner)->*member, value, ctx);
            ctx.path.pop_back();
        };
        info.save = [member](const void* owner, const SaveContext& ctx) {
            return FieldCodec<M>::Save(static_cast<const T*>(owner)->*member, ctx);
        };
        info.copy = [member](const void* from, void* to, const CopyContext& ctx) {
            FieldCodec<M>::Copy(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, ctx);
        };
        if constexpr (detail::NumberParts<M>::known) {
            info.numbers = [member](const void* owner, std::vector<double>& out) {
                detail::NumberParts<M>::Get(static_cast<const T*>(owner)->*member, out);
            };
            info.singlePrecision = detail::NumberParts<M>::single;
        }
        info.requirable = detail::RefParts<M>::mayHold;
        if constexpr (detail::RefParts<M>::mayHold)
            info.findEmpty = [member](const void* owner, bool required, FieldPath& path, std::vector<FieldPath>& out) {
                detail::RefParts<M>::Find(static_cast<const T*>(owner)->*member, required, path, out);
            };
        set_.Add(std::move(info));
        return *this;
    }

    // A method scene files may bind (see the top of this file).
    template <class B>
        requires std::is_base_of_v<B, T>
    Fields& Method(const char* name, void (B::*method)()) {
        set_.AddMethod({name, 0, [method](void* owner, const MethodArgument&) { (static_cast<T*>(owner)->*method)(); }});
        return *this;
    }
    template <class B, class A>
        requires std::is_base_of_v<B, T>
    Fields& Method(const char* name, void (B::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        static_assert(std::is_same_v<Arg, std::string> || std::is_same_v<Arg, float> || std::is_same_v<Arg, int> ||
                          std::is_same_v<Arg, bool>,
                      "a bound method takes no argument or one string, float, int or bool");
        constexpr size_t index = std::is_same_v<Arg, std::string> ? 1
                                 : std::is_same_v<Arg, float>     ? 2
                                 : std::is_same_v<Arg, int>       ? 3
                                                                  : 4;
        set_.AddMethod({name, index, [method](void* owner, const MethodArgument& a) {
                            (static_cast<T*>(owner)->*method)(std::get<index>(a));
                        }});
        return *this;
    }

    // The last field's values must lie in [min, max] (a number, or each
    // component of a vector of numbers).
    Fields& Range(double min, double max) {
        set_.SetRange(min, max);
        return *this;
    }
    // The last field (a reference, or a list of them) should be set; on a
    // record, its own required references are checked.
    Fields& Required() {
        set_.SetRequired();
        return *this;
    }

private:
    FieldSet& set_;
};

template <class T>
const FieldSet& FieldsOf() {
    static const FieldSet set = [] {
        FieldSet s;
        if constexpr (DeclaresFields<T>) {
            Fields<T> f(s);
            T::DeclareFields(f);
        }
        return s;
    }();
    return set;
}

namespace detail {
[[noreturn]] void WrongType(const Json& value, const char* expected, LoadContext& ctx);
float ReadFloat(const Json& value, LoadContext& ctx);
Json WriteFloat(float v);
// Reads an array of exactly n numbers.
void ReadFloats(const Json& value, float* out, size_t n, LoadContext& ctx);
}  // namespace detail

// Plain copy for value types.
template <class T>
struct ValueCopy {
    static void Copy(const T& from, T& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<bool> : ValueCopy<bool> {
    static void Load(bool& v, const Json& j, LoadContext& ctx) {
        if (!j.is_boolean()) detail::WrongType(j, "true or false", ctx);
        v = j.get<bool>();
    }
    static Json Save(bool v, const SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : ValueCopy<T> {
    static void Load(T& v, const Json& j, LoadContext& ctx) {
        if (!j.is_number_integer()) detail::WrongType(j, "a whole number", ctx);
        if constexpr (std::is_signed_v<T>) {
            // Past the long long range JSON holds it unsigned: read as
            // long long it would wrap into a negative.
            if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
                ctx.Fail("number " + std::to_string(j.get<unsigned long long>()) + " out of range");
            auto x = j.get<long long>();
            if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max())
                ctx.Fail("number " + std::to_string(x) + " out of range");
            v = static_cast<T>(x);
        } else {
            if (j.is_number_unsigned() || j.get<long long>() >= 0) {
                auto x = j.get<unsigned long long>();
                if (x > std::numeric_limits<T>::max()) ctx.Fail("number " + std::to_string(x) + " out of range");
                v = static_cast<T>(x);
            } else {
                ctx.Fail("negative number for an unsigned field");
            }
        }
    }
    static Json Save(T v, const SaveContext&) { return v; }
};

template <>
struct FieldCodec<float> : ValueCopy<float> {
    static void Load(float& v, const Json& j, LoadContext& ctx) { v = detail::ReadFloat(j, ctx); }
    static Json Save(float v, const SaveContext&) { return detail::WriteFloat(v); }
};

template <>
struct FieldCodec<double> : ValueCopy<double> {
    static void Load(double& v, const Json& j, LoadContext& ctx) {
        if (!j.is_number()) detail::WrongType(j, "a number", ctx);
        v = j.get<double>();
        if (!std::isfinite(v)) ctx.Fail("number beyond the range of a double");
    }
    static Json Save(double v, const SaveContext&) { return v; }
};

template <>
struct FieldCodec<std::string> : ValueCopy<std::string> {
    static void Load(std::string& v, const Json& j, LoadContext& ctx) {
        if (!j.is_string()) detail::WrongType(j, "a string", ctx);
        v = j.get<std::string>();
    }
    static Json Save(const std::string& v, const SaveContext&) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : ValueCopy<E> {
    using U = std::underlying_type_t<E>;
    static void Load(E& v, const Json& j, LoadContext& ctx) {
        if constexpr (EnumInfo<E>::known) {
            if (j.is_string()) {
                auto names = EnumInfo<E>::Names();
                std::string s = j.get<std::string>();
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i] == s) {
                        v = static_cast<E>(i);
                        return;
                    }
                std::string all;
                for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
                ctx.Fail("unknown value \"" + s + "\" (expected one of " + all + ")");
            }
        }
        if (!j.is_number_integer()) detail::WrongType(j, EnumInfo<E>::known ? "a member name" : "a whole number", ctx);
        // A number that names no member (or does not fit the type) would be
        // an enumeration value the code never handles.
        U u{};
        FieldCodec<U>::Load(u, j, ctx);
        if constexpr (EnumInfo<E>::known) {
            if (static_cast<long long>(u) < 0 || static_cast<size_t>(u) >= EnumInfo<E>::Names().size())
                ctx.Fail("number " + std::to_string(static_cast<long long>(u)) + " names no member");
        }
        v = static_cast<E>(u);
    }
    static Json Save(E v, const SaveContext&) {
        if constexpr (EnumInfo<E>::known) {
            auto names = EnumInfo<E>::Names();
            auto i = static_cast<long long>(v);
            if (i >= 0 && static_cast<size_t>(i) < names.size()) return std::string(names[static_cast<size_t>(i)]);
        }
        return static_cast<long long>(static_cast<U>(v));
    }
};

template <>
struct FieldCodec<Vec2> : ValueCopy<Vec2> {
    static void Load(Vec2& v, const Json& j, LoadContext& ctx) { detail::ReadFloats(j, &v.x, 2, ctx); }
    static Json Save(Vec2 v, const SaveContext&) { return Json::array({detail::WriteFloat(v.x), detail::WriteFloat(v.y)}); }
};

template <>
struct FieldCodec<Vec2i> : ValueCopy<Vec2i> {
    static void Load(Vec2i& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
            detail::WrongType(j, "an array of 2 whole numbers", ctx);
        FieldCodec<int>::Load(v.x, j[0], ctx);
        FieldCodec<int>::Load(v.y, j[1], ctx);
    }
    static Json Save(Vec2i v, const SaveContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> : ValueCopy<Vec3> {
    static void Load(Vec3& v, const Json& j, LoadContext& ctx) { detail::ReadFloats(j, &v.x, 3, ctx); }
    static Json Save(Vec3 v, const SaveContext&) {
        return Json::array({detail::WriteFloat(v.x), detail::WriteFloat(v.y), detail::WriteFloat(v.z)});
    }
};

// A rotation is written as Euler angles in degrees [x, y, z]; four numbers
// are read as the quaternion [x, y, z, w].
template <>
struct FieldCodec<Quat> : ValueCopy<Quat> {
    static void Load(Quat& q, const Json& j, LoadContext& ctx);
    static Json Save(Quat q, const SaveContext&);
};

// A colour is [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Rgba> : ValueCopy<Rgba> {
    static void Load(Rgba& c, const Json& j, LoadContext& ctx);
    static Json Save(Rgba c, const SaveContext&);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) detail::WrongType(j, "an array", ctx);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.path.push_back("[" + std::to_string(i) + "]");
            FieldCodec<T>::Load(v[i], j[i], ctx);
            ctx.path.pop_back();
        }
    }
    static Json Save(const std::vector<T>& v, const SaveContext& ctx) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(FieldCodec<T>::Save(e, ctx));
        return out;
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const CopyContext& ctx) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldCodec<T>::Copy(from[i], to[i], ctx);
    }
};

// Records: plain structs with their own DeclareFields.
template <class T>
struct FieldCodec<T, std::enable_if_t<DeclaresFields<T> && !std::is_base_of_v<Object, T>>> {
    static void Load(T& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) detail::WrongType(j, "an object", ctx);
        FieldsOf<T>().LoadAll(&v, j, ctx);
    }
    static Json Save(const T& v, const SaveContext& ctx) { return FieldsOf<T>().SaveAll(&v, ctx); }
    static void Copy(const T& from, T& to, const CopyContext& ctx) {
        to = from;  // undeclared members come along as plain values
        FieldsOf<T>().CopyAll(&from, &to, ctx);
    }
};

// Defined with GameObject (a component of type T on the object, or null).
template <class T>
T* FindComponentOn(GameObject* o);

namespace detail {
std::string IdOf(const Object* o, const SaveContext& ctx);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static void Load(Ref<T>& v, const Json& j, LoadContext& ctx) {
        v.Reset();
        if (j.is_null()) return;
        if (!j.is_string()) detail::WrongType(j, "an id string or null", ctx);
        LoadContext::PendingRef ref;
        ref.id = j.get<std::string>();
        ref.where = ctx.Where();
        ref.expected = std::is_same_v<T, GameObject> ? "an object" : "an object with the referenced component";
        ref.accept = [&v](GameObject* o, Component* c) -> bool {
            if constexpr (std::is_same_v<T, GameObject>) {
                if (!o) return false;
                v = Ref<T>(o);
                return true;
            } else {
                T* t = c ? dynamic_cast<T*>(c) : (o ? FindComponentOn<T>(o) : nullptr);
                if (!t) return false;
                v = Ref<T>(t);
                return true;
            }
        };
        ctx.refs.push_back(std::move(ref));
    }
    static Json Save(const Ref<T>& v, const SaveContext& ctx) {
        const T* t = v.get();
        if (!t) return nullptr;
        std::string id = detail::IdOf(static_cast<const Object*>(t), ctx);
        if (id.empty()) return nullptr;
        return id;
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CopyContext& ctx) {
        const T* t = from.get();
        if (t) {
            if (Object* mapped = ctx.Remap(static_cast<const Object*>(t))) {
                to = Ref<T>(static_cast<T*>(mapped));
                return;
            }
        }
        to = from;
    }
};

}  // namespace eng

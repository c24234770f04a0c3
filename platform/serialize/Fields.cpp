/*
 * Loads, saves, copies and checks whole objects field by field, and holds the JSON forms of
 * floats, rotations and colours. Each FieldSet pass walks fields_ and calls the closures that
 * Fields<T>::Field stored, which hand the member to the FieldCodec or RefParts of its type. For a
 * nested record these call back into the record's own FieldSet, so the passes recurse. While they
 * descend, a shared path grows and shrinks with them, so an error or an empty reference deep
 * inside can be placed.
 */
#include "platform/serialize/Fields.h"

#include <cfloat>
#include <cstdio>
#include <stdexcept>

namespace eng {

namespace {
// Whole numbers as such (a count reads "100000", not "1e+05").
std::string NumberText(double v) {
    char buf[64];
    // The 1e15 limit keeps the digits well inside buf; a huge double in %.0f form can need over
    // 300. NaN and infinities take the %g branch.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

// Keys missing from the JSON leave their members untouched, so the initialisers act as defaults
// and are not range-checked. A throw can leave owner half loaded. Reference fields only queue a
// PendingRef that holds the member's address, so owner must stay where it is until those are
// resolved.
void FieldSet::LoadAll(void* owner, const Json& object, LoadContext& ctx) const {
    if (!object.is_object()) detail::WrongType(object, "an object of fields", ctx);
    std::vector<double> numbers;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const FieldInfo* f = Find(it.key());
        if (!f) {
            ctx.path.push_back(it.key());
            ctx.Fail("unknown field");
        }
        f->load(owner, it.value(), ctx);
        if (!f->ranged) continue;
        numbers.clear();
        f->numbers(owner, numbers);
        for (double v : numbers)
            if (!(v >= f->min && v <= f->max)) {  // a NaN fails too
                // load has already popped the field's name, so it goes back on for the message.
                ctx.path.push_back(f->name);
                ctx.Fail("value " + NumberText(v) + " is outside the range " + NumberText(f->min) + ".." +
                         NumberText(f->max));
            }
    }
}

void FieldSet::FindEmptyRequired(const void* owner, FieldPath& path, std::vector<FieldPath>& out) const {
    for (const FieldInfo& f : fields_) {
        if (!f.findEmpty) continue;
        path.push_back(f.name);
        // Example: a Required list "rigs" whose entry 1 has an empty Required "target" yields the
        // path rigs, [1], target. Had "rigs" not been marked, its records would not be searched.
        f.findEmpty(owner, f.required, path, out);
        path.pop_back();
    }
}

// Marks are part of a type's declaration: a mark on the wrong kind of field
// is a programming error, reported when the type's fields are first built.
void FieldSet::SetRange(double min, double max) {
    // Written as !(min <= max) so that a NaN bound is refused too.
    if (fields_.empty() || !fields_.back().numbers || !(min <= max))
        throw std::logic_error("Range() needs a number field before it and min <= max");
    FieldInfo& f = fields_.back();
    auto bound = [&f](double v) {
        // The float nearest 0.1 is slightly above the double 0.1, so without this rounding a
        // file's 0.1 would fail a maximum of 0.1. Bounds past FLT_MAX stay doubles, as they have
        // no float to round to.
        return f.singlePrecision && std::fabs(v) <= FLT_MAX ? static_cast<double>(static_cast<float>(v)) : v;
    };
    f.ranged = true;
    f.min = bound(min);
    f.max = bound(max);
}

void FieldSet::SetRequired() {
    if (fields_.empty() || !fields_.back().requirable)
        throw std::logic_error("Required() needs a reference or record field before it");
    fields_.back().required = true;
}

Json FieldSet::SaveAll(const void* owner, const SaveContext& ctx) const {
    Json out = Json::object();
    // Fields still at their defaults are written too. Json sorts its keys, so the output does not
    // follow declaration order.
    for (const FieldInfo& f : fields_) out[f.name] = f.save(owner, ctx);
    return out;
}

void FieldSet::CopyAll(const void* from, void* to, const CopyContext& ctx) const {
    for (const FieldInfo& f : fields_) f.copy(from, to, ctx);
}

namespace detail {

static const char* JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float: return "a decimal number";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        default: return "an unsupported value";
    }
}

// Never returns, and the codecs rely on that by using the value right after their check. A 3.5 in
// an integer field gives "expected a whole number, found a decimal number".
void WrongType(const Json& value, const char* expected, LoadContext& ctx) {
    ctx.Fail(std::string("expected ") + expected + ", found " + JsonTypeName(value));
}

// JSON has no NaN or infinities; they are written as strings. A number past
// the float range is an error rather than an infinity (the conversion itself
// would be undefined).
float ReadFloat(const Json& value, LoadContext& ctx) {
    if (value.is_number()) {
        double d = value.get<double>();
        if (!(std::fabs(d) <= FLT_MAX)) ctx.Fail("number " + NumberText(d) + " is beyond the range of a float");
        return static_cast<float>(d);
    }
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    WrongType(value, "a number", ctx);
}

Json WriteFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Widening to double is exact, so the same float comes back on load.
    return v;
}

void ReadFloats(const Json& value, float* out, size_t n, LoadContext& ctx) {
    // The size must match before the loop, because out has room for just n floats.
    if (!value.is_array() || value.size() != n) {
        std::string expected = "an array of " + std::to_string(n) + " numbers";
        WrongType(value, expected.c_str(), ctx);
    }
    for (size_t i = 0; i < n; ++i) {
        ctx.path.push_back("[" + std::to_string(i) + "]");
        out[i] = ReadFloat(value[i], ctx);
        ctx.path.pop_back();
    }
}

// An empty id makes the Ref codec write null, so with no idOf set each reference is saved as null.
std::string IdOf(const Object* o, const SaveContext& ctx) { return ctx.idOf ? ctx.idOf(o) : std::string(); }

}  // namespace detail

void FieldCodec<Quat>::Load(Quat& q, const Json& j, LoadContext& ctx) {
    if (j.is_array() && j.size() == 4) {
        float v[4];
        detail::ReadFloats(j, v, 4, ctx);
        q = Quat{v[0], v[1], v[2], v[3]};
        // A saved unit quaternion reads back bit for bit; others are made unit.
        float n = Quat::Dot(q, q);
        // n is the squared length: [0, 0, 0, 2] gives 4 and is scaled down to length 1.
        if (std::fabs(n - 1.0f) > 1e-5f) q = q.normalized();
        return;
    }
    Vec3 e;
    // Checked here, ahead of ReadFloats, so that the message offers both accepted forms.
    if (!j.is_array() || j.size() != 3) detail::WrongType(j, "Euler angles [x, y, z] or a quaternion [x, y, z, w]", ctx);
    detail::ReadFloats(j, &e.x, 3, ctx);
    q = Quat::Euler(e);
}

Json FieldCodec<Quat>::Save(Quat q, const SaveContext&) {
    // Quaternions survive a round trip exactly; Euler angles would not.
    return Json::array({detail::WriteFloat(q.x), detail::WriteFloat(q.y), detail::WriteFloat(q.z), detail::WriteFloat(q.w)});
}

void FieldCodec<Rgba>::Load(Rgba& c, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        // With six digits a keeps its 255, so "#ff8000" becomes about (1, 0.502, 0, 1).
        if (s.size() == 7 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
        if (s.size() == 9 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (!ok) ctx.Fail("colour \"" + s + "\" is not #rrggbb or #rrggbbaa");
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (j.is_array() && j.size() == 3) {
        detail::ReadFloats(j, &c.r, 3, ctx);
        // Set explicitly, since c may hold a default with another alpha.
        c.a = 1;
        return;
    }
    if (!j.is_array() || j.size() != 4) detail::WrongType(j, "a colour [r, g, b, a] or \"#rrggbb\"", ctx);
    detail::ReadFloats(j, &c.r, 4, ctx);
}

// Colours read from hex are saved as four floats as well; two hex digits would round a channel to
// steps of 1/255.
Json FieldCodec<Rgba>::Save(Rgba c, const SaveContext&) {
    return Json::array({detail::WriteFloat(c.r), detail::WriteFloat(c.g), detail::WriteFloat(c.b), detail::WriteFloat(c.a)});
}

}  // namespace eng

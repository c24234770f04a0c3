/*
 * Turns scene JSON into live objects in a World, and a scene back into JSON. Loading makes several
 * passes with one Builder: the objects of both sections are created, then parents are linked,
 * components added and references resolved, so an id may be used ahead of the entry that defines
 * it. The passes share the Builder's id maps and its LoadContext, which also carries the object,
 * component and field that an error message names. They run inside a creation batch, and a failure
 * discards what was made before the batch ends. Saving hands out ids to objects and components
 * before it writes any, so a field can refer to an object written later.
 */
#include "platform/scene/SceneFile.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/World.h"
#include "platform/serialize/InputFile.h"

namespace eng {

namespace {
// Finds where the parser stopped: a number too large for a double is
// reported without a position, so the text is read again to find it.
struct ErrorPosition : Json::json_sax_t {
    size_t position = 0;
    // The value callbacks return true because false would stop the parse before it reaches the bad
    // number.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // `at` counts the characters read, up to the end of the number: the
    // position kept is that of its first character.
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception&) override {
        // With a 5-character token that ends at character 12, this gives 12 - 5 + 1 = 8, the
        // number's first character counted from 1, as parse_error::byte counts too.
        position = at >= token.size() ? at - token.size() + 1 : at;
        return false;
    }
};
}  // namespace

// Rethrows the parser's exceptions as SceneLoadError with the file, line and column in front. Only
// a failed parse pays for the work of finding the position.
Json ParseJson(const std::string& text, const std::string& file) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        size_t byte = 0;
        if (auto* pe = dynamic_cast<const Json::parse_error*>(&e)) {
            byte = pe->byte;
        } else {
            ErrorPosition where;
            Json::sax_parse(text, &where);
            byte = where.position;
        }
        // nlohmann reports a byte offset; turn it into a line and column.
        size_t offset = std::min<size_t>(byte, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Drops the library's "[json.exception...] " tag and keeps the readable part after it.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        throw SceneLoadError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON (" +
                             what + ")");
    }
}

// A failed open is checked first to get its own message; any other refusal or a failed read shares
// the second one. ReadAll is not tried unless ok() holds.
Json ReadJsonFile(const std::string& path) {
    InputFile in(path, InputFile::kMaxSceneBytes, "a scene file");
    if (in.openFailed()) throw SceneLoadError(path + ": cannot open the file: " + in.error());
    std::string text;
    if (!in.ok() || !in.ReadAll(text)) throw SceneLoadError(path + ": the file " + in.error());
    return ParseJson(text, path);
}

namespace {

// The keys accepted in an object entry. A key outside the set fails the load, so a misspelled one
// is reported rather than ignored; a new key must be added here as well as read in MakeObjects.
const std::set<std::string> kObjectKeys = {"id",       "name",     "tag",   "layer",     "active",
                                           "parent",   "position", "rotation", "scale",  "components"};
const std::set<std::string> kComponentKeys = {"type", "id", "enabled", "fields"};

// Holds the state of one load. `world` and `file` are references, so both must outlive the
// Builder. The passes depend on each other's maps and must run in the order BuildSceneObjects
// calls them.
struct Builder {
    World& world;
    const std::string& file;
    // Ids from both sections share this map, so a template and an ordinary object cannot have the
    // same id, and either may name the other as its parent.
    std::map<std::string, GameObject*> objects;
    std::map<std::string, Component*> components;
    std::set<std::string> madeUp;  // component ids the file did not give
    // Every object created so far, the template holder included, in creation order; it is the list
    // to discard when the load fails.
    std::vector<GameObject*> made;
    struct Built {
        std::string objectId;
        std::string type;
        Component* component;
        const ComponentType* t;
    };
    // One entry per component added, kept so that ReportEmptyRequired can inspect the fields and
    // name their place after the passes are over.
    std::vector<Built> built;
    LoadContext ctx;

    Builder(World& w, const std::string& f) : world(w), file(f) { ctx.file = f; }

    // The code after a Require or a ctx.Fail counts on it not returning when the check fails; for
    // example, a null component type is dereferenced right after its check.
    void Require(bool ok, const std::string& what) {
        if (!ok) ctx.Fail(what);
    }

    // First pass: objects with their own data; parents linked afterwards.
    void MakeObjects(const Json& list, const char* section, GameObject* holder,
                     std::vector<std::pair<GameObject*, std::string>>& parents) {
        // Cleared so that an error about the section itself is not blamed on the last object of
        // the section before.
        ctx.objectId.clear();
        ctx.component.clear();
        Require(list.is_array(), std::string("\"") + section + "\" must be an array of objects");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& spec = list[i];
            // Until the id is known to be good, errors name the entry by its place, such as
            // "templates[2]".
            ctx.objectId = std::string(section) + "[" + std::to_string(i) + "]";
            ctx.component.clear();
            Require(spec.is_object(), "an object entry must be a JSON object");
            // contains() has to come first: operator[] on a const Json must not be given a key
            // that is absent.
            Require(spec.contains("id") && spec["id"].is_string() && !spec["id"].get<std::string>().empty(),
                    "missing \"id\" (a non-empty string)");
            std::string id = spec["id"].get<std::string>();
            ctx.objectId = id;
            Require(!objects.count(id), "the id is used twice");
            for (auto it = spec.begin(); it != spec.end(); ++it)
                if (!kObjectKeys.count(it.key())) ctx.Fail("unknown key \"" + it.key() + "\"");

            std::string name = id;
            if (spec.contains("name")) name = Text(spec["name"], "name");
            GameObject* o = world.CreateObject(name, holder);
            // Recorded straight after creation, so that a bad value further down in this entry
            // still gets the object discarded.
            made.push_back(o);
            objects[id] = o;
            o->sceneId = id;
            if (spec.contains("tag")) o->tag = Text(spec["tag"], "tag");
            if (spec.contains("layer")) {
                ctx.path = {"layer"};
                int layer = 0;
                FieldCodec<int>::Load(layer, spec["layer"], ctx);
                // Checked on a local copy, so the object is not given a layer outside the range.
                if (layer < 0 || layer > 31) ctx.Fail("layer must be 0..31");
                o->layer = layer;
                ctx.path.clear();
            }
            if (spec.contains("active")) {
                ctx.path = {"active"};
                bool a = true;
                FieldCodec<bool>::Load(a, spec["active"], ctx);
                ctx.path.clear();
                o->SetActive(a);
            }
            Vec3 v;
            if (spec.contains("position")) {
                ctx.path = {"position"};
                FieldCodec<Vec3>::Load(v, spec["position"], ctx);
                o->transform().SetLocalPosition(v);
            }
            if (spec.contains("rotation")) {
                ctx.path = {"rotation"};
                Quat q;
                FieldCodec<Quat>::Load(q, spec["rotation"], ctx);
                o->transform().SetLocalRotation(q);
            }
            if (spec.contains("scale")) {
                ctx.path = {"scale"};
                FieldCodec<Vec3>::Load(v, spec["scale"], ctx);
                o->transform().SetLocalScale(v);
            }
            ctx.path.clear();
            // A null parent counts as none, which leaves the object where CreateObject put it:
            // under `holder`, or at the top when that is null.
            if (spec.contains("parent") && !spec["parent"].is_null())
                parents.emplace_back(o, Text(spec["parent"], "parent"));
        }
    }

    // Loads a string with the key as the error path, then clears the path so that a later error
    // does not name this key.
    std::string Text(const Json& j, const char* key) {
        ctx.path = {key};
        std::string s;
        FieldCodec<std::string>::Load(s, j, ctx);
        ctx.path.clear();
        return s;
    }

    // Runs once both sections are in `objects`, so a parent may come later in the file than its
    // child.
    void LinkParents(const std::vector<std::pair<GameObject*, std::string>>& parents) {
        for (auto& [o, pid] : parents) {
            ctx.objectId = o->sceneId;
            ctx.component.clear();
            ctx.path = {"parent"};
            auto it = objects.find(pid);
            if (it == objects.end()) ctx.Fail("no object has the id \"" + pid + "\"");
            if (it->second == o) ctx.Fail("an object cannot be its own parent");
            // Links are made one by one, so the link that would close a loop finds the rest in
            // place. If a names b and b names a, a goes under b first; then a is already a child
            // of b, and the second link fails.
            if (it->second->transform().IsChildOf(o->transform())) ctx.Fail("parent links form a cycle");
            o->transform().SetParent(&it->second->transform(), false);
            ctx.path.clear();
        }
    }

    // Expects a list that MakeObjects has accepted: the id is read without checks, and
    // objects.at() relies on its being registered.
    void MakeComponents(const Json& list) {
        for (const Json& spec : list) {
            std::string id = spec["id"].get<std::string>();
            GameObject* o = objects.at(id);
            ctx.objectId = id;
            ctx.component.clear();
            ctx.path.clear();
            if (!spec.contains("components")) continue;
            const Json& comps = spec["components"];
            Require(comps.is_array(), "\"components\" must be an array");
            for (size_t i = 0; i < comps.size(); ++i) {
                const Json& c = comps[i];
                // The index stands in for the type in error messages until the type has been read.
                ctx.component = "#" + std::to_string(i);
                Require(c.is_object(), "a component entry must be a JSON object");
                Require(c.contains("type") && c["type"].is_string(), "missing \"type\" (a string)");
                std::string type = c["type"].get<std::string>();
                ctx.component = type;
                for (auto it = c.begin(); it != c.end(); ++it)
                    if (!kComponentKeys.count(it.key())) ctx.Fail("unknown key \"" + it.key() + "\"");
                const ComponentType* t = ComponentRegistry::Find(type);
                if (!t) ctx.Fail("unknown component type");
                Component* comp = o->AddComponent(*t);
                if (c.contains("enabled")) {
                    ctx.path = {"enabled"};
                    bool e = true;
                    FieldCodec<bool>::Load(e, c["enabled"], ctx);
                    ctx.path.clear();
                    comp->SetEnabled(e);
                }
                // Without an id of its own a component answers to "<object>#<index>",
                // unless a name the file gave (an object's or a component's) is that.
                std::string cid = id + "#" + std::to_string(i);
                if (c.contains("id")) {
                    cid = Text(c["id"], "id");
                    // An id from the file may take over one that was made up. If boat's second
                    // component got "boat#1" by default and a later component is given "boat#1" in
                    // the file, the name moves to the later one.
                    Require(!objects.count(cid) && (!components.count(cid) || madeUp.count(cid)),
                            "the component id \"" + cid + "\" is used twice");
                    // From here the id counts as given by the file, so a second component claiming
                    // it fails as a duplicate.
                    madeUp.erase(cid);
                    components[cid] = comp;
                } else if (!objects.count(cid) && !components.count(cid)) {
                    madeUp.insert(cid);
                    components[cid] = comp;
                }
                built.push_back({id, type, comp, t});
                if (c.contains("fields")) t->fields->LoadAll(t->self(comp), c["fields"], ctx);
            }
        }
    }

    // Has to follow both MakeComponents calls, as a field may refer to a component built after it.
    // Object and component ids do not overlap, so at most one of the two lookups succeeds. A
    // component id passes its owner along too, while an object id leaves `c` null and lets
    // ref.accept decide whether that will do.
    void ResolveRefs() {
        for (auto& ref : ctx.refs) {
            GameObject* o = nullptr;
            Component* c = nullptr;
            if (auto it = objects.find(ref.id); it != objects.end()) o = it->second;
            if (auto it = components.find(ref.id); it != components.end()) {
                c = it->second;
                o = &c->gameObject();
            }
            if (!o) throw SceneLoadError(ref.where + ": no object or component has the id \"" + ref.id + "\"");
            if (!ref.accept(o, c))
                throw SceneLoadError(ref.where + ": \"" + ref.id + "\" is not " + ref.expected);
        }
    }

    // The file loads without them (the code skips what needs them), but a
    // designer should hear of each once.
    void ReportEmptyRequired() {
        std::vector<FieldPath> empty;
        for (const Built& b : built) {
            // The vector is reused, so without this the paths of one component would be reported
            // again for the next.
            empty.clear();
            FieldPath path;
            b.t->fields->FindEmptyRequired(b.t->self(b.component), path, empty);
            for (FieldPath& p : empty) {
                // A fresh context used only to word the place in the usual form; the load goes on.
                LoadContext where;
                where.file = file;
                where.objectId = b.objectId;
                where.component = b.type;
                where.path = std::move(p);
                Log::Warning(where.Where() + ": a required reference is empty");
            }
        }
    }
};

}  // namespace

std::vector<GameObject*> BuildSceneObjects(World& world, const Json& doc, const std::string& file) {
    // The document's outer shape is checked before the world is touched, so these errors need no
    // clean-up.
    if (!doc.is_object()) throw SceneLoadError(file + ": a scene file must be a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "templates")
            throw SceneLoadError(file + ": unknown key \"" + it.key() + "\" (expected \"objects\" and \"templates\")");

    Builder b(world, file);
    // Holds back the creation hooks until the batch ends, so none runs on a half-built scene.
    // Batches nest: when the caller has one open, the hooks wait for that one.
    world.BeginCreationBatch();
    try {
        std::vector<std::pair<GameObject*, std::string>> parents;
        // Stands in for a missing section. It is bound by reference below, so it must live as long
        // as `objects` and `templates`.
        Json none = Json::array();
        const Json& objects = doc.contains("objects") ? doc["objects"] : none;
        const Json& templates = doc.contains("templates") ? doc["templates"] : none;
        b.MakeObjects(objects, "objects", nullptr, parents);
        GameObject* holder = nullptr;
        if (!templates.empty()) {
            holder = world.CreateObject("Templates");
            holder->hideFlags = HideAndDontSave;
            // Made inactive before any template is created under it, so the templates do not start
            // out active in the hierarchy.
            holder->SetActive(false);
            // Listed so that a failed load discards it too; having no parent, it is also among the
            // roots returned.
            b.made.push_back(holder);
        }
        // Templates without a parent of their own hang under the holder.
        b.MakeObjects(templates, "templates", holder, parents);
        // Waits for both sections, since a parent may be in either.
        b.LinkParents(parents);
        b.MakeComponents(objects);
        b.MakeComponents(templates);
        b.ResolveRefs();
        b.ReportEmptyRequired();
    } catch (...) {
        // Must come before the batch ends, or the hooks of the abandoned objects would run.
        world.DiscardUnstarted(b.made);
        world.EndCreationBatch();
        throw;
    }
    // Gathered while the batch is still open, because the hooks it releases may move or destroy
    // objects.
    std::vector<GameObject*> roots;
    for (GameObject* o : b.made)
        if (!o->transform().parent()) roots.push_back(o);
    world.EndCreationBatch();
    return roots;
}

Json SaveSceneObjects(World& world, const Scene& scene) {
    // Maps objects and components alike by address. The lambdas below read it, so it has to be
    // filled before the first object is written.
    std::map<const Object*, std::string> ids;
    std::set<std::string> used;
    std::vector<GameObject*> objects, templates;
    int counter = 0;
    for (const auto& o : world.objects()) {
        if (o->IsDestroyed() || o->scene() != &scene) continue;
        // The topmost object decides the section: anything below a DontSave root is written as a
        // template, however deep it sits.
        GameObject* root = &o->transform().root().gameObject();
        if (root->hideFlags & DontSave) {
            if (o.get() == root) continue;  // the template holder itself
            templates.push_back(o.get());
        } else {
            objects.push_back(o.get());
        }
    }
    // Keeps the scene id when it is free and makes one up otherwise. If two objects both have
    // "boat", the first keeps it and the second becomes "object1", or the next number not yet
    // used.
    auto name = [&](GameObject* o) {
        std::string id = o->sceneId;
        while (id.empty() || used.count(id)) id = "object" + std::to_string(++counter);
        used.insert(id);
        ids[o] = id;
    };
    // Component ids come after every object's: an object may itself be
    // called "boat#1", and one id naming two things would not load again.
    auto nameComponents = [&](GameObject* o) {
        for (size_t i = 0; i < o->components().size(); ++i) {
            // The same form MakeComponents gives by default. If "boat#1" is taken, the loop below
            // tries "boat#1-2", then "boat#1-3".
            const std::string base = ids[o] + "#" + std::to_string(i);
            std::string id = base;
            for (int n = 2; used.count(id); ++n) id = base + "-" + std::to_string(n);
            used.insert(id);
            ids[o->components()[i].get()] = id;
        }
    };
    for (GameObject* o : objects) name(o);
    for (GameObject* o : templates) name(o);
    for (GameObject* o : objects) nameComponents(o);
    for (GameObject* o : templates) nameComponents(o);

    SaveContext ctx;
    // Gives an empty string for anything not being saved, such as an object of another scene. It
    // refers to the local `ids`, so `ctx` must not be used after this function returns.
    ctx.idOf = [&](const Object* o) {
        auto it = ids.find(o);
        return it == ids.end() ? std::string() : it->second;
    };
    auto write = [&](GameObject* o) {
        Json j;
        j["id"] = ids[o];
        j["name"] = o->name;
        // The tag, layer, active and enabled keys are left out at their usual values, since
        // loading leaves those untouched when the key is absent.
        if (o->tag != "Untagged") j["tag"] = o->tag;
        if (o->layer) j["layer"] = o->layer;
        if (!o->activeSelf()) j["active"] = false;
        Transform* p = o->transform().parent();
        // The template holder has no id, so a template directly below it is written without a
        // parent, and loading hangs it under a new holder.
        if (p && ids.count(&p->gameObject())) j["parent"] = ids[&p->gameObject()];
        // Local values, matching what MakeObjects sets; world values would shift every child on
        // the next load.
        j["position"] = FieldCodec<Vec3>::Save(o->transform().localPosition(), ctx);
        j["rotation"] = FieldCodec<Quat>::Save(o->transform().localRotation(), ctx);
        j["scale"] = FieldCodec<Vec3>::Save(o->transform().localScale(), ctx);
        Json comps = Json::array();
        for (const auto& c : o->components()) {
            const ComponentType& t = c->Type();
            Json cj;
            cj["type"] = t.name;
            cj["id"] = ids[c.get()];
            if (!c->enabled()) cj["enabled"] = false;
            cj["fields"] = t.fields->SaveAll(t.self(c.get()), ctx);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) j["components"] = std::move(comps);
        return j;
    };
    Json doc;
    doc["objects"] = Json::array();
    for (GameObject* o : objects) doc["objects"].push_back(write(o));
    // Left out when there are none, while "objects" is written even if empty; with no templates,
    // loading creates no holder.
    if (!templates.empty()) {
        doc["templates"] = Json::array();
        for (GameObject* o : templates) doc["templates"].push_back(write(o));
    }
    return doc;
}

}  // namespace eng

#pragma once
// Contexts handed to field codecs while loading, saving and copying.
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Object;
class GameObject;
class Component;

// A scene or template file that could not be read. The message names the
// file, the object and the field.
class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a reference in a file may point at.
enum class RefKind { GameObject, Component };

struct LoadContext {
    std::string file;
    std::string objectId;
    std::string component;
    std::vector<std::string> path;  // field names and indexes, outermost first

    // A reference to resolve once every object of the file exists. `accept`
    // gets the object or component named by id (never null) and returns false
    // when it is of the wrong kind.
    struct PendingRef {
        std::string id;
        std::string where;
        std::function<bool(GameObject*, Component*)> accept;
        std::string expected;
    };
    std::vector<PendingRef> refs;

    std::string Where() const;
    [[noreturn]] void Fail(const std::string& what) const { throw SceneLoadError(Where() + ": " + what); }
};

struct SaveContext {
    // Id under which an object or component is written; empty when it is not
    // part of what is being saved (then the reference is written as null).
    std::function<std::string(const Object*)> idOf;
};

struct CopyContext {
    // Original -> copy, for everything inside the template being copied.
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(const Object* original) const {
        auto it = map.find(original);
        return it == map.end() ? nullptr : it->second;
    }
};

}  // namespace eng

#pragma once
// Scene files: designer data as JSON.
//
//   {
//     "objects": [
//       { "id": "boat", "name": "Boat", "tag": "Ship", "layer": 0, "active": true,
//         "parent": "harbour", "position": [0, 0, 5], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [
//           { "type": "ShipController", "id": "boat.ship", "enabled": true,
//             "fields": { "speedMultiplier": 0.3, "agent": "boat" } } ] } ],
//     "templates": [ ...objects of the same form, kept inactive, for copies... ]
//   }
//
// Every key but "id" is optional; positions, rotations (Euler degrees) and
// scales are local to the parent. A reference field holds the id of an
// object, or of a component (its "id"), or null; for a component-typed field
// an object id means that object's component of the type. Template objects
// live under an inactive holder, so only their copies ever run.
//
// A malformed file, an unknown key, component type or field, a value of the
// wrong type or a reference to nothing throws SceneLoadError with the file,
// the object and the field; nothing of the file is left in the world and no
// hook of it has run.
#include <string>
#include <vector>

#include "platform/serialize/Fields.h"

namespace eng {

class World;
class Scene;

// Reads and parses a JSON file; errors name the file (and line/column).
Json ReadJsonFile(const std::string& path);
Json ParseJson(const std::string& text, const std::string& file);

// Builds every object of `doc` into the world's active scene and runs their
// creation hooks. Returns the root objects made.
std::vector<GameObject*> BuildSceneObjects(World& world, const Json& doc, const std::string& file);

// Writes the objects of `scene` (ids from their scene ids, or made up).
Json SaveSceneObjects(World& world, const Scene& scene);

}  // namespace eng

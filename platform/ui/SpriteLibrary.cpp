/*
 * Keeps one process-wide table of sprites by name, filled from memory by Register or on demand
 * from PNG files by Find. Names whose file could not be read go into a second set, so later
 * lookups return null without trying the disk or warning again. Registering the name, changing the
 * folder or clearing the library lifts that block.
 */
#include "platform/ui/SpriteLibrary.h"

#include <map>
#include <set>

#include "platform/content/ContentRoot.h"
#include "platform/log/Log.h"
#include "platform/ui/PngFile.h"

namespace eng {

namespace {

struct Library {
    // Map nodes do not move, so pointers returned by Find stay valid while other names are added.
    std::map<std::string, Sprite, std::less<>> sprites;
    std::set<std::string, std::less<>> missing;
    std::string folder;  // empty: the content root's sprites/
};

Library& Lib() {
    static Library lib;
    return lib;
}

Sprite MakeSprite(const std::string& name, int width, int height, std::vector<uint8_t> rgba) {
    Sprite s;
    s.name = name;
    s.bitmap = std::make_shared<UiBitmap>(width, height, Texture::Format::Rgba8, std::move(rgba));
    s.size = {static_cast<float>(width), static_cast<float>(height)};
    return s;
}

}  // namespace

const Sprite& SpriteLibrary::Register(const std::string& name, int width, int height, std::vector<uint8_t> rgba) {
    Library& lib = Lib();
    lib.missing.erase(name);
    // Replacing assigns into the existing entry, so pointers obtained earlier show the new
    // picture.
    return lib.sprites[name] = MakeSprite(name, width, height, std::move(rgba));
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    Library& lib = Lib();
    if (auto it = lib.sprites.find(name); it != lib.sprites.end()) return &it->second;
    if (lib.missing.contains(name)) return nullptr;

    const std::string folder = lib.folder.empty() ? ContentRoot::Path("sprites") : lib.folder;
    std::string path = folder + "/" + std::string(name) + ".png";
    std::optional<RgbaImage> image = ReadPngFile(path);
    if (!image) {
        Log::Warning("UI: no sprite named \"" + std::string(name) + "\" (looked for " + path + ")");
        lib.missing.emplace(name);
        return nullptr;
    }
    std::string key(name);
    return &(lib.sprites[key] = MakeSprite(key, image->width, image->height, std::move(image->pixels)));
}

void SpriteLibrary::SetFolder(std::string folder) {
    Library& lib = Lib();
    lib.folder = std::move(folder);
    // A name that failed in the old folder may exist in the new one. Sprites already loaded stay
    // and are still found first.
    lib.missing.clear();
}

void SpriteLibrary::Clear() {
    Library& lib = Lib();
    // Destroys the sprites that Find and Register handed out, so no pointer to them may be kept
    // across this call.
    lib.sprites.clear();
    lib.missing.clear();
}

}  // namespace eng

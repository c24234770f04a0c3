#include "platform/ui/SpriteLibrary.h"

#include <map>
#include <set>

#include "platform/content/ContentRoot.h"
#include "platform/log/Log.h"

// Private copy of the decoder: static functions, so no other part of the
// library that also uses stb_image can clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

struct Library {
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
    return lib.sprites[name] = MakeSprite(name, width, height, std::move(rgba));
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    Library& lib = Lib();
    if (auto it = lib.sprites.find(name); it != lib.sprites.end()) return &it->second;
    if (lib.missing.contains(name)) return nullptr;

    const std::string folder = lib.folder.empty() ? ContentRoot::Path("sprites") : lib.folder;
    std::string path = folder + "/" + std::string(name) + ".png";
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Warning("UI: no sprite named \"" + std::string(name) + "\" (looked for " + path + ")");
        lib.missing.emplace(name);
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    std::string key(name);
    return &(lib.sprites[key] = MakeSprite(key, w, h, std::move(pixels)));
}

void SpriteLibrary::SetFolder(std::string folder) {
    Library& lib = Lib();
    lib.folder = std::move(folder);
    lib.missing.clear();
}

void SpriteLibrary::Clear() {
    Library& lib = Lib();
    lib.sprites.clear();
    lib.missing.clear();
}

}  // namespace eng

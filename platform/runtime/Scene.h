#pragma once
// A loaded scene: its name and handle. Objects know their scene through
// their root; the World owns the scenes.
#include <string>

namespace eng {

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }

private:
    friend class World;
    std::string name_;
    int handle_;
    bool loaded_ = true;
};

}  // namespace eng

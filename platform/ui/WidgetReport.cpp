/*
 * Writes what the UI shows right now, and where the joysticks take presses, as one JSON string.
 * The widgets and screen size come from the world's UiSystem, and joystick areas are turned from
 * screen fractions into the same pixels. Browser builds also export a C function that gives the
 * page this text for the current world.
 */
#include "platform/ui/WidgetReport.h"

#include <nlohmann/json.hpp>

#include "platform/input/Joystick.h"
#include "platform/runtime/World.h"
#include "platform/ui/UiSystem.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace eng {

std::string WidgetReportJson(World& world) {
    UiSystem& ui = world.GetSystem<UiSystem>();
    const Vec2i size = ui.viewportSize();
    // Made as an array so that an empty list prints as [] and not as null.
    nlohmann::json widgets = nlohmann::json::array();
    for (const UiSystem::WidgetExtent& w : ui.VisibleWidgets())
        widgets.push_back({{"name", w.name}, {"x", w.rect.x}, {"y", w.rect.y}, {"w", w.rect.width}, {"h", w.rect.height}});
    nlohmann::json sticks = nlohmann::json::array();
    const float sw = static_cast<float>(size.x), sh = static_cast<float>(size.y);
    for (const Joystick* j : world.FindObjectsOfType<Joystick>()) {
        if (!j->isActiveAndEnabled()) continue;
        // An area from 0, 0.4 to 1, 1 on a 390 x 844 screen gives y 337.6 and height 506.4.
        sticks.push_back({{"x", j->areaMin.x * sw},
                          {"y", j->areaMin.y * sh},
                          {"w", (j->areaMax.x - j->areaMin.x) * sw},
                          {"h", (j->areaMax.y - j->areaMin.y) * sh}});
    }
    const nlohmann::json report = {{"scene", world.activeScene().name()},
                                   {"width", size.x},
                                   {"height", size.y},
                                   {"widgets", widgets},
                                   {"joysticks", sticks}};
    return report.dump();
}

}  // namespace eng

#if defined(__EMSCRIPTEN__)
// For the page's own checks: the report of the running world, valid until
// the next call; "null" before the world is made.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fishing_widget_report() {
    // Static because the caller gets a bare pointer into this string, which must outlive the call.
    static std::string last;
    eng::World* world = eng::World::Current();
    last = world ? eng::WidgetReportJson(*world) : "null";
    return last.c_str();
}
#endif

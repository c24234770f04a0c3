#pragma once
// Where the UI lies on the screen right now, as JSON, for the page's layout
// checks in a real browser at a real screen size:
//
//   {"scene": "Main", "width": 390, "height": 844,
//    "widgets": [{"name": "SettingsButton", "x": 12, "y": 40, "w": 96, "h": 96}, ...],
//    "joysticks": [{"x": 0, "y": 337.6, "w": 390, "h": 506.4}]}
//
// Pixels of the drawing buffer from its top-left corner. The widgets are
// UiSystem::VisibleWidgets; "joysticks" the areas where a press steers, of
// every enabled joystick.
#include <string>

namespace eng {

class World;

std::string WidgetReportJson(World& world);

}  // namespace eng

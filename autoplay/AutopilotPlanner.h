#pragma once
// The autopilot's goals, in order of preference, from what the game shows:
//  1. the start scene's play button;
//  2. the tutorial's current step (its marker, on foot or at sea as the
//     marker lies);
//  3. paying an island or a gate whose pad is offered, once the coins cover
//     what is left of its price; buying the next boat once they cover it;
//  4. an upgrade level (the cheapest row below `upgradeLevels`) when it
//     costs at most a quarter of the coins, or when nothing else is left;
//  5. selling carried fish at an open shop of their type, when the hold is
//     full or nothing more of a sellable type can be caught;
//  6. fishing: the most valuable type that may be caught and that an open
//     shop buys, chasing the nearest fish of it that is not caught;
//  and Done once the tutorial, every island and gate, every boat and the
//  wanted upgrade levels are had.
// The planner reads components only; it changes nothing.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "autoplay/AutopilotGoal.h"
#include "platform/math/Vec3.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace game {

// What the milestones are told apart by.
struct AutopilotObservation {
    bool inGame = false;
    int tutorialDone = 0;
    int coins = 0;
    bool sold = false;
    std::set<std::string> fishUnlocked;
    std::set<std::string> islandsUnlocked;
    std::set<std::string> gatesOpened;
    std::map<std::string, int> upgradeLevels;
    int activeShip = 0;
};

class AutopilotPlanner {
public:
    // Upgrade levels bought of each row (the game sets no top level).
    int upgradeLevels = 3;

    // `onFoot` tells whether a point lies on the character's walkable ground.
    AutopilotGoal Next(eng::World& world, const std::function<bool(eng::Vec3)>& onFoot) const;
    static AutopilotObservation Observe(eng::World& world);
    // Whether tapping this object buys something (an upgrade or a boat).
    static bool Buys(eng::World& world, const eng::GameObject& button);
};

}  // namespace game

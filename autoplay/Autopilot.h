#pragma once
// The game playing itself (`fishing --autoplay`): it sees what a player sees
// (it reads the game's components) and acts only as a player can, through
// the input layer: joystick directions and taps on buttons, pushed into the
// runner's input script, which applies them at the start of the frame like
// a scripted run's. It never writes game state or the store. What it adds to
// the world is one object of its own, kept inactive, holding the walk mesh it
// plans the character's routes on (see 3.): no game component looks for it,
// no agent of the game plans on it, and it goes with the scene.
//
// Each frame, before the input system reads the script:
//  1. Milestones: a completed tutorial step, the first sale, a shop opened
//     (its fish type unlocked), an island or gate unlocked, an upgrade level
//     and a boat bought are logged with their game time since the main
//     scene came up ("autopilot: <seconds> s: <what>"; the start scene's
//     background load takes wall-clock time, which varies) and kept in
//     milestones().
//  2. The planner (AutopilotPlanner) names the next goal: the tutorial's
//     current step, then what can be bought, then selling, then fishing.
//  3. The goal is carried out: the body it needs is taken at a dock
//     (boarding or mooring), and the route follower steers along the
//     navigation mesh of that body: the sea's mesh (the game controller's
//     surface, the one the boat's own agent uses) for the boat, and a mesh
//     of the walkable ground (the tops of the boxes on the character's
//     ground layer) for the character.
//  Pictures: with `picturesFolder` set, the frame is written there as a PNG
//  at the game's moments a newcomer would want to see: 1-start.png a second
//  into play, 2-first-sale.png two seconds after the first sale (the
//  counter has risen), 3-first-unlock.png a second after the first gate or
//  island opened (what it revealed growing in). A pictured frame (these,
//  and the runner's --screenshot) shows the game: an offline ad's panel
//  that covers the screen then is left out of that one frame's drawing,
//  after the frame's input and hooks ran with it. Each is logged
//  ("autopilot: picture <file>"); undrawn, none is taken (said once).
//  4. When nothing is left to buy the run ends with exit status 0 and the
//     milestone table in the log; so does a run that has played for
//     `playSeconds` (when set). When no milestone has come for
//     `stallSeconds` of game time the run ends with status 3 and an error
//     naming where the autopilot stood and what it was waiting for. When the
//     start screen says the main scene could not be loaded (PLAY into a
//     broken file), the run ends at once with status 1 and that message
//     (the file, object and field), as a start with a broken scene does.
//     Either way it acts no more; the runner decides what follows (it may
//     start the game over, with a new autopilot, on a fresh save).
#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/AutopilotGoal.h"
#include "autoplay/AutopilotPlanner.h"
#include "autoplay/RouteFollower.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/runtime/EngineSystem.h"

namespace eng {
class GameObject;
class NavMeshSurface;
class World;
}  // namespace eng

namespace game {

class DockController;

class Autopilot : public eng::EngineSystem {
public:
    struct Milestone {
        double time;
        std::string what;
    };

    explicit Autopilot(eng::World& world);

    // Game time without a milestone after which the run is a failure.
    double stallSeconds = 600;
    // Exit status of a stalled run.
    static constexpr int kStallExitCode = 3;
    // Exit status of a run whose main scene did not load.
    static constexpr int kLoadFailedExitCode = 1;
    // Game time of play (from the main scene coming up) after which the run
    // ends as though the game were done; 0: no limit.
    double playSeconds = 0;
    // Where the pictures go (see above); empty: none.
    std::string picturesFolder;

    const std::vector<Milestone>& milestones() const { return milestones_; }
    // The run ended well (nothing left to buy, or its play time was up), or
    // stalled.
    bool finished() const { return finished_; }
    bool stalled() const { return done_ && !finished_ && !loadFailed_; }
    // The main scene did not load (the start screen said why).
    bool loadFailed() const { return loadFailed_; }
    // Game time played, from the main scene coming up, until the run ended
    // or until now.
    double played() const;

    void OnFrameBegin(float dt) override;
    void OnLateFrame(float dt) override;
    void OnFrameEnd() override;

private:
    void Milestones(double now);
    void Pictures(double now);
    void Mark(double now, std::string what);
    void Carry(const AutopilotGoal& goal, double now);
    void GoOnFoot(eng::Vec3 target, double now);
    void GoAtSea(eng::Vec3 target, double now);
    void Board(double now);
    void GoAshore(eng::Vec3 target, double now);
    void Stick(eng::Vec2 direction, double now);
    void Tap(eng::GameObject& button, eng::GameObject* opener, double now);
    void Finish(double now, const char* why);
    void Stall(double now, const AutopilotGoal& goal);
    // Ends the run when the start screen reports a failed load; true then.
    bool LoadFailed(double now);
    eng::NavMeshSurface* WalkMesh();
    // Whether the character can walk from `from` to `target` (cached for a
    // second): false when the target lies on another island.
    bool WalkReachable(eng::NavMeshSurface& walk, eng::Vec3 from, eng::Vec3 target, double now);
    eng::NavMeshSurface* SeaMesh();
    enum class DockSide { Boarding, Mooring };
    DockController* NearestDock(eng::Vec3 from, DockSide side) const;
    std::string Where() const;

    eng::World& world_;
    AutopilotPlanner planner_;
    RouteFollower route_;
    AutopilotObservation seen_;
    bool seenOnce_ = false;
    std::vector<Milestone> milestones_;
    double lastProgress_ = 0;
    double start_ = 0;  // when the game was first seen up: milestone times count from there
    std::string goalWhat_;
    eng::Vec2 lastStick_{};
    bool stickSent_ = false;
    double lastTap_ = -10;
    eng::Ref<eng::GameObject> walkObject_;
    eng::Ref<eng::NavMeshSurface> walkMesh_;
    size_t walkGround_ = 0;  // ground boxes the walk mesh was built from
    // Dock changes: where the body waits, and since when.
    eng::Ref<DockController> dock_;
    double waitingSince_ = -1;
    double backOffUntil_ = -1;
    // Stepping out of a volume that did not act, to step in again.
    double arrivedAt_ = -1;
    int arrivedCoins_ = 0;
    eng::Vec3 arrivedTarget_{};
    double stepOutUntil_ = -1;
    eng::Vec3 stepOutTo_{};
    double reachCheckedAt_ = -10;
    eng::Vec3 reachTarget_{};
    uint32_t reachVersion_ = 0;
    bool reachable_ = true;
    bool done_ = false;
    bool finished_ = false;
    bool loadFailed_ = false;
    struct Picture {
        const char* file;
        double due;  // game time; < 0: its moment has not come
        bool taken;
    };
    Picture pictures_[3] = {{"1-start.png", -1, false}, {"2-first-sale.png", -1, false},
                            {"3-first-unlock.png", -1, false}};
    bool picturesUndrawnSaid_ = false;
    eng::Ref<eng::GameObject> hiddenAdPanel_;
    double endedAt_ = 0;
};

}  // namespace game

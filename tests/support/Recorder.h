#pragma once
// A component that writes every hook it receives into one shared log, so a
// test can read back the order in which the world called them.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace testsupport {

std::vector<std::string>& HookLog();

class Recorder : public eng::Component {
    ENG_COMPONENT(Recorder)
public:
    std::string label = "r";
    static void DeclareFields(eng::Fields<Recorder>& f) { f.Field("label", &Recorder::label); }

protected:
    void OnCreate() override { Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnFirstFrame() override { Log("first"); }
    void OnPhysicsStep() override { Log("physics"); }
    void OnFrame() override { Log("frame"); }
    void OnLateFrame() override { Log("late"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }

private:
    void Log(const char* hook) { HookLog().push_back(label + ":" + hook); }
};

// Hook log entries with this label's prefix, in order, without the prefix.
std::vector<std::string> HooksOf(const std::string& label);

}  // namespace testsupport

// The surface's figures as a scene file gives them: each is bounded so that
// counting it in cells stays inside the build's grid, and the stated ends
// are themselves accepted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/scene/SceneFile.h"
#include "support/TestWorld.h"

namespace {

using eng::NavMeshSurface;

// Wraps the given members in a scene of one object, "Sea", with one NavMeshSurface. Pass the
// inside of the "fields" object without its braces, such as "cellSize": 2; the tail closes fields,
// component, list, object, list and root in that order.
std::string Scene(const std::string& fields) {
    return R"({"objects": [{"id": "Sea", "components": [{"type": "NavMeshSurface", "fields": {)" + fields + "}}]}]}";
}

// Each case loads a scene with one bad figure and expects a SceneLoadError whose text leads back
// to the file, object, component and field.
TEST(NavMeshSurfaceFields, FiguresPastTheirRangeAreRejectedNamingTheField) {
    struct Case {
        const char* fields;
        const char* expect;
    };
    // The values cover far too large, negative, not a number, and just past an end (0.0099 under
    // 0.01, 100.01 over 100). NaN is written as a string because JSON has no number for it.
    const Case cases[] = {
        {R"("agentRadius": 1e9)", "field 'agentRadius': value 1000000000 is outside the range 0..100"},
        {R"("agentHeight": 1e9)", "field 'agentHeight': value 1000000000 is outside the range 0..100"},
        {R"("agentMaxClimb": 3e9)", "field 'agentMaxClimb': value 3000000000 is outside the range 0..100"},
        {R"("agentRadius": -1)", "field 'agentRadius': value -1 is outside the range 0..100"},
        {R"("agentHeight": "NaN")", "field 'agentHeight': value nan is outside the range 0..100"},
        {R"("cellSize": 0.0099)", "field 'cellSize': value 0.0099 is outside the range 0.01..100"},
        {R"("cellHeight": 100.01)", "field 'cellHeight': value 100.01 is outside the range 0.01..100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        testsupport::TestWorld t;
        try {
            eng::BuildSceneObjects(t.world(), eng::ParseJson(Scene(c.fields), "nav.json"), "nav.json");
            // Reached only if the load didn't throw. The failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const eng::SceneLoadError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("nav.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find("object 'Sea', component 'NavMeshSurface', " + std::string(c.expect)),
                      std::string::npos)
                << msg;
        }
        // Loading is all or nothing: the object was named in the error, yet it must not stay in
        // the world.
        EXPECT_TRUE(t.world().objects().empty()) << "nothing of the file is left";
    }
}

// The low ends are only loaded, since 40 / 0.01 would mean 4000 cells a side; the high ends are
// also built.
TEST(NavMeshSurfaceFields, TheStatedEndsAreAcceptedAndTheLargestAgentStillBuilds) {
    testsupport::TestWorld t;
    eng::BuildSceneObjects(t.world(),
                           eng::ParseJson(Scene(R"("size": [40, 40], "cellSize": 0.01, "cellHeight": 0.01,
                                                   "agentRadius": 0, "agentHeight": 0, "agentMaxClimb": 0)"),
                                          "ends.json"),
                           "ends.json");
    auto* low = t.world().Find("Sea")->GetComponent<NavMeshSurface>();
    // The nearest float to 0.01 lies slightly below it, so the range check must not turn the
    // stated end away through rounding.
    EXPECT_EQ(low->cellSize, 0.01f);
    EXPECT_EQ(low->cellHeight, 0.01f);

    testsupport::TestWorld big;
    // Cells are coarse to keep the grid small: 400 / 2 = 200 cells a side, a radius of 100 / 2 =
    // 50 cells and a height of 100 / 0.5 = 200 cells, which stays under the limit of 255 named in
    // the last test.
    eng::BuildSceneObjects(big.world(),
                           eng::ParseJson(Scene(R"("size": [400, 400], "cellSize": 2, "cellHeight": 0.5,
                                                   "agentRadius": 100, "agentHeight": 100, "agentMaxClimb": 100)"),
                                          "ends.json"),
                           "ends.json");
    auto* high = big.world().Find("Sea")->GetComponent<NavMeshSurface>();
    EXPECT_EQ(high->agentRadius, 100.0f);
    // Eroded by a 100 m radius, a 400 m square keeps its middle 200 m.
    eng::ScopedLogCapture log;
    EXPECT_TRUE(high->BuildNavMesh()) << "every figure at its top end is counted in cells without overflow";
}

// Figures set in code (not through a scene file) are held to the same ends,
// and an agent taller than the build can count in cells is named too.
TEST(NavMeshSurfaceFields, FiguresTheBuildCannotCountFailItNamingThem) {
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*set)(NavMeshSurface& s);
        const char* expect;
    };
    const Case cases[] = {
        {[](NavMeshSurface& s) { s.agentRadius = 1e9f; }, "agentRadius"},
        {[](NavMeshSurface& s) { s.agentMaxClimb = -3e9f; }, "agentMaxClimb"},
        {[](NavMeshSurface& s) { s.agentHeight = std::nanf(""); }, "agentHeight"},
        {[](NavMeshSurface& s) { s.cellSize = 0.001f; }, "at least 0.01"},
        {[](NavMeshSurface& s) {
             // Both figures are within their own ranges; it is the pair that fails, as 100 / 0.01
             // = 10000 cells. A check of each field alone would let it through.
             s.agentHeight = 100;
             s.cellHeight = 0.01f;
         },
         "agentHeight 100.000000 is 10000 cells of cellHeight, more than the 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        testsupport::TestWorld t;
        // Adding the component directly bypasses the scene loader and its range checks, so
        // BuildNavMesh has to refuse the figure itself. The figures a case doesn't set keep their
        // defaults.
        auto* s = t.Create("Sea")->AddComponent<NavMeshSurface>();
        c.set(*s);
        eng::ScopedLogCapture log;
        // Here a bad figure is reported by a false result and a logged error, not by an exception
        // as in scene loading.
        EXPECT_FALSE(s->BuildNavMesh());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.expect));
        // A refused build on a new surface leaves it without navigation data.
        EXPECT_FALSE(s->hasData());
    }
}

}  // namespace

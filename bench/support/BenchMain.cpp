// The main of every benchmark program: registers the component types the
// scene files name, then runs the benchmarks.
#include <benchmark/benchmark.h>

#include "game/GameTypes.h"

int main(int argc, char** argv) {
    game::RegisterGameTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

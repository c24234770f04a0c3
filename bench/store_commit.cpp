// Cost of the end-of-frame commit for a frame that wrote N keys, on a real
// file: what the auto-save (a handful of keys) and a busy frame cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/storage/SettingsDatabase.h"

namespace {

void BM_CommitFrame(benchmark::State& state) {
    const int writes = static_cast<int>(state.range(0));
    // mkdtemp replaces the six X's in place, so the template must be a writable string that ends
    // in them; afterwards dir names the new directory.
    std::string dir = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temp dir");
        return;
    }
    eng::LogSink previous = eng::Log::SetSink([](eng::LogLevel, std::string_view) {});
    {
        // The inner block destroys the database before the log sink is put back and its directory
        // is removed.
        eng::SettingsDatabase db;
        (void)db.Open(dir + "/save.db");
        std::vector<std::string> keys;
        for (int i = 0; i < writes; ++i) keys.push_back("Fish" + std::to_string(i) + "InventoryItem");
        int frame = 0;
        for (auto _ : state) {
            // The value rises with each iteration, so no key is set to the number it already holds
            // from the commit before.
            ++frame;
            for (const std::string& key : keys) db.SetInt(key, frame);
            auto status = db.Commit();
            if (!status.ok) {
                // Leaving by break rather than return still reaches the sink restore and the
                // directory removal below.
                state.SkipWithError(status.message.c_str());
                break;
            }
        }
        // Rate and invert together give time per key written: 100 iterations of 500 writes in 2 s
        // is 50,000 writes, shown as 40 microseconds each.
        state.counters["per_write"] = benchmark::Counter(static_cast<double>(state.iterations()) * writes,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetItemsProcessed(state.iterations() * writes);
    }
    eng::Log::SetSink(std::move(previous));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CommitFrame)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

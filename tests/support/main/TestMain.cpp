// The main of every test program: registers the component types the scene
// files and the tests name, gives the program a temporary folder of its own,
// then runs the tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Recorder.h"
#include "game/GameTypes.h"
#include "platform/runtime/ComponentRegistry.h"

namespace {

// Tests name their saves, logs and pictures after the process id. Process ids
// come round again (quickly in a container), and a save leaves a backup and a
// write-ahead log beside it, so a file left by an earlier run under the same
// id could be read as this run's. Each test program therefore works in a
// fresh folder of its own, removed when it ends; programs it starts inherit it.
class PrivateTempDir {
public:
    PrivateTempDir() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "fishing-tests-XXXXXX").string();
        if (ec || ::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "warning: no private temporary folder (%s); using the shared one\n",
                         ec ? ec.message().c_str() : "mkdtemp failed");
            return;
        }
        dir_ = pattern;
        ::setenv("TMPDIR", dir_.c_str(), 1);
        ::setenv("TEST_TMPDIR", dir_.c_str(), 1);  // what ::testing::TempDir() reads
    }
    ~PrivateTempDir() {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

private:
    std::string dir_;
};

}  // namespace

int main(int argc, char** argv) {
    PrivateTempDir temp;
    game::RegisterGameTypes();
    eng::ComponentRegistry::Get<testsupport::Recorder>();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Runs a command line through the shell and turns its wait status into an exit code.
 */
#include "GameProcess.h"
#include "TestPaths.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testsupport {

ProcessRun RunCommand(const std::string& commandLine) {
    ProcessRun r{-1, {}};
    FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    // Reading to end of file comes first, so the child cannot stall on a full pipe.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ProcessRun RunFishing(const std::string& args) { return RunCommand(std::string(FISHING_EXE) + " " + args); }

}  // namespace testsupport

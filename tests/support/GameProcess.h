#pragma once
// Runs the `fishing` executable (or any command line) as a separate process,
// as a player or CI would, and collects what it printed.
#include <string>

namespace testsupport {

struct ProcessRun {
    int code;            // exit status, -1 when it did not exit normally
    std::string output;  // standard output and standard error together
};

ProcessRun RunCommand(const std::string& commandLine);
// `fishing <args>`.
ProcessRun RunFishing(const std::string& args);

}  // namespace testsupport

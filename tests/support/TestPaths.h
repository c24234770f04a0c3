#pragma once

// The game executable of this build and the tests' data folder. Like the
// content folder (platform/content/ContentDir.h), their paths are compiled into one
// unit that the build writes into its own folder, so that no test unit
// carries a path of this checkout or build and a compiler cache can serve
// them to another.
namespace testsupport {
const char* BuildFishingExe();
const char* BuildTestDataDir();
}  // namespace testsupport

#define FISHING_EXE (::testsupport::BuildFishingExe())
#define FISHING_TEST_DATA (::testsupport::BuildTestDataDir())

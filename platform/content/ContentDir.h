#pragma once

// The content folder of this checkout, the default the engine reads scenes,
// shaders, sounds, fonts and sprites from. Its path is compiled into one small
// unit that the build writes into its own folder, not into every unit: a
// compiler cache then serves all the others to a checkout in another folder.
namespace eng {
const char* BuildContentDir();
}

#define FISHING_CONTENT_DIR (::eng::BuildContentDir())

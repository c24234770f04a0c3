#pragma once
// Per-draw overrides of a material's values (floats, vectors, colours,
// buffers, textures by name), e.g. one school's "_UniqueID" on a shared
// fish material. A name set here wins over the material's for that draw
// only; later draws see the material's value again. The block must outlive
// the frame it is drawn in (the renderer keeps a pointer until EndFrame).
#include "platform/render/ShaderProperties.h"

namespace eng {

class MaterialPropertyBlock : public ShaderProperties {};

}  // namespace eng

/*
 * Checks that layer names given in code and in scene JSON end up as the same bits, and that
 * loading refuses JSON it cannot map.
 */
#include <gtest/gtest.h>

#include "platform/physics/LayerMask.h"

using namespace eng;

namespace {

TEST(LayerMaskTest, NamesMapToBitsAndSceneFilesMayUseEither) {
    EXPECT_EQ(LayerMask::GetMask("Ground", "Water"), (1u << 8) | (1u << 4));
    EXPECT_EQ(LayerMask::GetMask("NoSuchLayer"), 0u);
    EXPECT_EQ(LayerMask::LayerToName(LayerMask::NameToLayer("Fish")), "Fish");

    LoadContext ctx;
    ctx.file = "scene.json";
    LayerMask m;
    FieldCodec<LayerMask>::Load(m, Json::array({"Ground", "Default"}), ctx);
    EXPECT_EQ(m.value, (1u << 8) | 1u);
    FieldCodec<LayerMask>::Load(m, Json(-1), ctx);
    EXPECT_EQ(m.value, LayerMask::kEverything);
    FieldCodec<LayerMask>::Load(m, Json(20), ctx);
    EXPECT_EQ(m.value, 20u);
    // Loading is stricter than GetMask, which gives 0 for an unknown name: a misspelt name here
    // throws.
    EXPECT_THROW(FieldCodec<LayerMask>::Load(m, Json::array({"Gruond"}), ctx), SceneLoadError);
    EXPECT_THROW(FieldCodec<LayerMask>::Load(m, Json("Ground"), ctx), SceneLoadError);
}

}  // namespace

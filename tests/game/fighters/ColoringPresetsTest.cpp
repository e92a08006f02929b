#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/fighters/CharacterColoringPresetAsset.h"
#include "game/fighters/FacialExpressionController.h"
#include "game/fighters/FighterTypes.h"
#include "utilities/UtilityTypes.h"
#include "voxel/DestructibleVoxelParticle.h"
#include "voxel/DestructibleVoxelProxyBlockHead.h"
#include "voxel/VoxelTypes.h"

namespace {

using Game::CharacterColoringPresetAsset;
using Game::Constants;

class ColoringPresetsTest : public ::testing::Test {
 protected:
  ColoringPresetsTest() {
    engine::RegisterEngineTypes();
    MeshVoxelization::RegisterVoxelTypes();
    Utilities::RegisterUtilityTypes();
    Game::RegisterFighterTypes();
    assets_.SetRoot(CRUMBLE_CONTENT_DIR);
  }

  engine::Scene scene_;
  engine::Assets& assets_ = scene_.EnsureSystem<engine::Assets>();
};

TEST_F(ColoringPresetsTest, EveryColoringHasItsLookAndItsTemplatesBuild) {
  auto asset = assets_.LoadData<CharacterColoringPresetAsset>("Participants/Colorings/CharacterColoringPresets");
  ASSERT_NE(asset, nullptr) << assets_.lastError();
  EXPECT_EQ(asset->CharacterColoringPresets().size(), 5u);
  for (int c = 0; c <= 4; ++c) {
    const auto coloring = static_cast<Constants::CharacterColorings>(c);
    const auto* preset = asset->GetCharacterColoringPreset(coloring);
    ASSERT_NE(preset, nullptr) << Constants::Name(coloring);
    EXPECT_EQ(preset->Coloring, coloring);

    // One voxel material per colouring, shared by every fighter wearing it.
    auto material = preset->DestructibleVoxelPartsMaterial.Material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shader, engine::ShaderKind::Voxel);
    EXPECT_EQ(material->color(), preset->DestructibleVoxelPartsMaterial.Color);
    EXPECT_EQ(preset->DestructibleVoxelPartsMaterial.Material(), material);

    engine::GameObject* dust = assets_.Instantiate(preset->DestructibleVoxelParticle);
    ASSERT_NE(dust, nullptr) << assets_.lastError();
    auto* particle = dust->GetComponent<MeshVoxelization::DestructibleVoxelParticle>();
    ASSERT_NE(particle, nullptr);
    ASSERT_NE(particle->_particleSystem.Get(), nullptr);
    EXPECT_FALSE(particle->_particleSystem->playOnAwake);

    engine::GameObject* head = assets_.Instantiate(preset->HeadVoxelProxyBlockPrefab);
    ASSERT_NE(head, nullptr) << assets_.lastError();
    EXPECT_NE(head->GetComponent<MeshVoxelization::DestructibleVoxelProxyBlockHead>(), nullptr);
    auto* face = head->GetComponentInChildren<MeshVoxelization::FacialExpressionController>();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->_facialExpressionInfos.size(), 3u);
    for (const auto& info : face->_facialExpressionInfos) EXPECT_NE(info.Texture, nullptr) << info.FacialExpressionTexture;
  }
}

TEST_F(ColoringPresetsTest, AColoringWithoutAPresetFindsNone) {
  CharacterColoringPresetAsset asset;
  ASSERT_TRUE(assets_.ReadRecordFromText(R"({"_characterColoringPresets": [{"Coloring": "Red"}, {"Coloring": "Blue"}]})",
                                         "presets", typeid(CharacterColoringPresetAsset), &asset))
      << assets_.lastError();
  EXPECT_EQ(asset.GetCharacterColoringPreset(Constants::CharacterColorings::Yellow), nullptr);
  ASSERT_NE(asset.GetCharacterColoringPreset(Constants::CharacterColorings::Blue), nullptr);
  EXPECT_EQ(asset.GetCharacterColoringPreset(Constants::CharacterColorings::Blue), &asset.CharacterColoringPresets()[1]);
}

}  // namespace

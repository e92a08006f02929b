/*
 * Loads the fighters' colouring presets through the real asset pipeline and checks that what they
 * refer to can be built. The fixture registers the engine, voxel, utility and fighter types and
 * points the asset system at the content folder, so each test can start from a path or from inline
 * JSON. One test walks the shipped presets from material to dust particle to head and face. The
 * other two feed small texts to the same asset system, to pin how templates resolve mesh names and
 * how a lookup behaves when a colouring is absent. Failed loads come back as null, with the reason
 * in lastError().
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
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
  // Templates refer to component types by name, such as "engine::MeshFilter", so registration has
  // to come before a test loads or instantiates anything.
  ColoringPresetsTest() {
    engine::RegisterEngineTypes();
    MeshVoxelization::RegisterVoxelTypes();
    Utilities::RegisterUtilityTypes();
    Game::RegisterFighterTypes();
    assets_.SetRoot(CRUMBLE_CONTENT_DIR);
  }

  engine::Scene scene_;
  // Initialised from scene_, so scene_ must stay declared above it: members are built in
  // declaration order.
  engine::Assets& assets_ = scene_.EnsureSystem<engine::Assets>();
};

TEST_F(ColoringPresetsTest, EveryColoringHasItsLookAndItsTemplatesBuild) {
  auto asset = assets_.LoadData<CharacterColoringPresetAsset>("Participants/Colorings/CharacterColoringPresets");
  ASSERT_NE(asset, nullptr) << assets_.lastError();
  // Together with the loop this rules out duplicates: five entries that must answer to five
  // different colourings leave exactly one for each.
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
    // A second call has to return the same pointer, which is what lets fighters share the material
    // instead of getting a fresh one per request.
    EXPECT_EQ(preset->DestructibleVoxelPartsMaterial.Material(), material);

    engine::GameObject* dust = assets_.Instantiate(preset->DestructibleVoxelParticle);
    ASSERT_NE(dust, nullptr) << assets_.lastError();
    auto* particle = dust->GetComponent<MeshVoxelization::DestructibleVoxelParticle>();
    ASSERT_NE(particle, nullptr);
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_NE(particle->_particleSystem.Get(), nullptr);
    EXPECT_FALSE(particle->_particleSystem->playOnAwake);

    engine::GameObject* head = assets_.Instantiate(preset->HeadVoxelProxyBlockPrefab);
    ASSERT_NE(head, nullptr) << assets_.lastError();
    EXPECT_NE(head->GetComponent<MeshVoxelization::DestructibleVoxelProxyBlockHead>(), nullptr);
    auto* face = head->GetComponentInChildren<MeshVoxelization::FacialExpressionController>();
    ASSERT_NE(face, nullptr);
    // The count is fixed because the expressions are addressed by position further down: index 1
    // is the damaged face and index 2 the dead one.
    ASSERT_EQ(face->_facialExpressionInfos.size(), 3u);
    for (const auto& info : face->_facialExpressionInfos) EXPECT_NE(info.Texture, nullptr) << info.FacialExpressionTexture;
    // The head is seen: a block in the colouring's colour, and a face whose picture follows the expression.
    engine::Transform* block = head->transform().Find("Block");
    ASSERT_NE(block, nullptr);
    auto* blockRenderer = block->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(blockRenderer, nullptr);
    EXPECT_NE(block->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh, nullptr);
    EXPECT_EQ(blockRenderer->material().color(), preset->DestructibleVoxelPartsMaterial.Color);
    ASSERT_NE(face->_faceMeshRenderer.Get(), nullptr);
    // Both changes run on the same face in turn, so the second check also shows that the dead
    // picture replaces the damaged one.
    face->ChangeDamagedFacialExpression();
    EXPECT_EQ(face->_faceMeshRenderer->material().mainTexture(), face->_facialExpressionInfos[1].Texture);
    face->ChangeDeadFacialExpression();
    EXPECT_EQ(face->_faceMeshRenderer->material().mainTexture(), face->_facialExpressionInfos[2].Texture);
  }
}

// Templates name built-in meshes and describe materials; a name the engine lacks is an error
// that says where it is.
TEST_F(ColoringPresetsTest, TemplatesDrawBuiltInMeshesWithTheirOwnMaterials) {
  engine::GameObject* box = assets_.InstantiateFromText(R"({"name": "Box", "components": [
      {"type": "engine::MeshFilter", "fields": {"mesh": "Box"}},
      {"type": "engine::MeshRenderer", "fields": {"castShadows": false,
        "material": {"shader": "Unlit", "blend": "Alpha", "color": "#FF000080"}}}]})", "box");
  ASSERT_NE(box, nullptr) << assets_.lastError();
  const engine::Material& material = box->GetComponent<engine::MeshRenderer>()->material();
  EXPECT_EQ(material.shader, engine::ShaderKind::Unlit);
  EXPECT_EQ(material.blend, engine::BlendMode::Alpha);
  // The colour text ends in the alpha byte: 80 in hexadecimal is 128, and 128 / 255 is about
  // 0.502. The tolerance absorbs float rounding.
  EXPECT_NEAR(material.color().a, 128.0f / 255.0f, 1e-3f);
  EXPECT_FALSE(box->GetComponent<engine::MeshRenderer>()->castShadows);

  // An unknown mesh name fails the whole template: the result is null, not an object with an empty
  // mesh filter.
  EXPECT_EQ(assets_.InstantiateFromText(
                R"({"name": "Cone", "components": [{"type": "engine::MeshFilter", "fields": {"mesh": "Cone"}}]})", "cone"),
            nullptr);
  EXPECT_NE(assets_.lastError().find("no built-in mesh 'Cone'"), std::string::npos) << assets_.lastError();
  EXPECT_NE(assets_.lastError().find("mesh"), std::string::npos);
}

TEST_F(ColoringPresetsTest, AColoringWithoutAPresetFindsNone) {
  CharacterColoringPresetAsset asset;
  // The records give nothing but their colouring, which is enough for the lookup. Red lands at
  // index 0 and Blue at index 1, and Yellow is left out on purpose.
  ASSERT_TRUE(assets_.ReadRecordFromText(R"({"_characterColoringPresets": [{"Coloring": "Red"}, {"Coloring": "Blue"}]})",
                                         "presets", typeid(CharacterColoringPresetAsset), &asset))
      << assets_.lastError();
  EXPECT_EQ(asset.GetCharacterColoringPreset(Constants::CharacterColorings::Yellow), nullptr);
  ASSERT_NE(asset.GetCharacterColoringPreset(Constants::CharacterColorings::Blue), nullptr);
  // Comparing addresses shows that the lookup hands out a pointer into the asset's own list, not a
  // copy, so the pointer is good no longer than that list.
  EXPECT_EQ(asset.GetCharacterColoringPreset(Constants::CharacterColorings::Blue), &asset.CharacterColoringPresets()[1]);
}

}  // namespace

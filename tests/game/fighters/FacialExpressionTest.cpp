/*
 * Drives the face controller through its public calls and through a broken head block, then checks
 * which expression it reports and which texture the face renderer really shows. The fixture hands
 * in ready textures and steps a frame loop, because the return from the damaged face depends on
 * elapsed time. A separate test without the fixture gives resource paths instead and checks that
 * they are turned into pictures. In each setup the controller's fields are filled inside a
 * creation batch, before it comes alive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/fighters/FacialExpressionController.h"
#include "voxel/DestructibleVoxelProxyBlockHead.h"

namespace {

using MeshVoxelization::FacialExpressionController;
using MeshVoxelization::FacialExpressionInfo;
using MeshVoxelization::FacialExpressionTypes;

// A blank 2 by 2 texture. The tests compare texture pointers, so the pixels don't matter and the
// name only helps when debugging.
std::shared_ptr<engine::Texture> Picture(const char* name) {
  auto t = std::make_shared<engine::Texture>(2, 2);
  t->name = name;
  return t;
}

// A head block with a face renderer and the controller, three faces handed in as pictures.
class FacialExpressionTest : public ::testing::Test {
 protected:
  FacialExpressionTest() {
    engine::Scene::CreationBatch batch(scene_);
    engine::GameObject& headObj = scene_.CreateGameObject("Head");
    headObj.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    headObj.AddComponent<engine::BoxCollider>();
    head_ = &headObj.AddComponent<MeshVoxelization::DestructibleVoxelProxyBlockHead>();
    // The face hangs under the head block, and this parenting is the only link the fixture makes
    // between the two; the controller is never handed the head.
    engine::GameObject& face = scene_.CreateGameObject("Face", &headObj.transform());
    renderer_ = &face.AddComponent<engine::MeshRenderer>();
    renderer_->SetSharedMaterial(faceMaterial_);
    controller_ = &face.AddComponent<FacialExpressionController>();
    controller_->_faceMeshRenderer = renderer_;
    // The path stays empty because the texture is given directly. The order matters to the test
    // that erases the entry at index 1, the damaged face.
    for (auto [type, texture] : {std::pair{FacialExpressionTypes::Default, normal_},
                                 std::pair{FacialExpressionTypes::Damaged, hurt_}, std::pair{FacialExpressionTypes::Dead, dead_}})
      controller_->_facialExpressionInfos.push_back({type, "", texture});
  }
  void Seconds(float s) {
    // Adding 0.5 rounds to the nearest frame count, so a quotient such as 4.9999 for 0.1 s still
    // gives 5 frames.
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) loop_.RunFrame(0.02f);
  }
  // Reads the renderer's current material, not faceMaterial_, because the controller draws on a
  // copy of its own.
  const engine::Texture* Shown() const { return renderer_->material().mainTexture().get(); }

  std::shared_ptr<engine::Material> faceMaterial_ = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, "Face");
  std::shared_ptr<engine::Texture> normal_ = Picture("Default"), hurt_ = Picture("Damaged"), dead_ = Picture("Dead");
  // The scene must be declared before the loop, which is built on it and is destroyed first.
  engine::Scene scene_;
  engine::FrameLoop loop_{scene_};
  MeshVoxelization::DestructibleVoxelProxyBlockHead* head_ = nullptr;
  engine::MeshRenderer* renderer_ = nullptr;
  FacialExpressionController* controller_ = nullptr;
};

TEST_F(FacialExpressionTest, StartsDefaultAndDrawsOnItsOwnMaterialCopy) {
  Seconds(0.02f);
  EXPECT_EQ(controller_->CurrentFacialType(), FacialExpressionTypes::Default);
  EXPECT_EQ(Shown(), normal_.get());
  EXPECT_EQ(controller_->FacialExpressionMaterialInstance(), &renderer_->material());
  EXPECT_EQ(faceMaterial_->mainTexture(), nullptr);  // the face material other heads share is untouched
}

// The second blow lands 0.6 s after the first. At 0.9 s after it, 1.5 s after the first, the face
// is still damaged; at 1.1 s it is default again. This pins the duration between 0.9 and 1.1 s and
// shows that the first countdown was dropped.
TEST_F(FacialExpressionTest, ADamagedFaceReturnsToDefaultAfterTheDurationCountedFromTheLastHit) {
  Seconds(0.1f);
  controller_->ChangeDamagedFacialExpression();
  EXPECT_EQ(Shown(), hurt_.get());
  Seconds(0.6f);
  controller_->ChangeDamagedFacialExpression();  // another blow restarts the countdown
  Seconds(0.9f);
  EXPECT_EQ(controller_->CurrentFacialType(), FacialExpressionTypes::Damaged);
  Seconds(0.2f);
  EXPECT_EQ(controller_->CurrentFacialType(), FacialExpressionTypes::Default);
  EXPECT_EQ(Shown(), normal_.get());
}

TEST_F(FacialExpressionTest, TheDeadFaceStaysWhateverComesAfter) {
  Seconds(0.1f);
  controller_->ChangeDamagedFacialExpression();
  controller_->ChangeDeadFacialExpression();
  controller_->ChangeDamagedFacialExpression();
  controller_->ChangeDefaultFacialExpression();
  // Longer than the damaged face lasts, so the countdown started by the first blow would have run
  // out by now and must not bring the default face back.
  Seconds(2.0f);
  EXPECT_EQ(controller_->CurrentFacialType(), FacialExpressionTypes::Dead);
  EXPECT_EQ(Shown(), dead_.get());
}

TEST_F(FacialExpressionTest, ABrokenHeadBlockShowsTheDeadFace) {
  Seconds(0.1f);
  head_->Break(nullptr);
  // The check comes one frame after the break, so the controller may react either at once or in
  // its next update.
  Seconds(0.02f);
  EXPECT_EQ(controller_->CurrentFacialType(), FacialExpressionTypes::Dead);
  EXPECT_EQ(Shown(), dead_.get());
}

TEST_F(FacialExpressionTest, AFaceWithoutAPictureKeepsTheOneShown) {
  controller_->_facialExpressionInfos.erase(controller_->_facialExpressionInfos.begin() + 1);  // no damaged face
  Seconds(0.1f);
  controller_->ChangeDamagedFacialExpression();
  // The reported expression changes even when there is no picture for it, and the countdown below
  // still runs from it.
  EXPECT_EQ(controller_->CurrentFacialType(), FacialExpressionTypes::Damaged);
  EXPECT_EQ(Shown(), normal_.get());
  Seconds(1.1f);
  EXPECT_EQ(controller_->CurrentFacialType(), FacialExpressionTypes::Default);
}

TEST(FacialExpressionPictures, FacePicturesAreReadFromContentByResourcePath) {
  engine::Scene scene;
  scene.EnsureSystem<engine::Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
  FacialExpressionController* controller = nullptr;
  {
    engine::Scene::CreationBatch batch(scene);
    controller = &scene.CreateGameObject("Face").AddComponent<FacialExpressionController>();
    controller->_facialExpressionInfos = {{FacialExpressionTypes::Default, "Participants/Colorings/Faces/Face_Default", {}},
                                          {FacialExpressionTypes::Dead, "Participants/Colorings/Faces/NoSuchFace", {}}};
  }
  // No frame has run yet: the pictures are already loaded when the creation batch closes.
  const auto& infos = controller->_facialExpressionInfos;
  ASSERT_NE(infos[0].Texture, nullptr);
  EXPECT_GT(infos[0].Texture->width(), 0);
  // Four entries per pixel, so a 2 by 2 picture would hold 16.
  EXPECT_EQ(infos[0].Texture->pixels().size(), static_cast<std::size_t>(infos[0].Texture->width() * infos[0].Texture->height() * 4));
  EXPECT_EQ(infos[1].Texture, nullptr);  // reported, and the face simply has no picture
}

}  // namespace

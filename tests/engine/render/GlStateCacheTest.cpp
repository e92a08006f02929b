#include "engine/render/GlStateCache.h"

#include "RenderTestContext.h"

namespace engine::test {
namespace {

using GlStateCaching = RenderTest;

// What is already set is skipped and counted; after Invalidate everything reaches GL again,
// and GL holds what the cache says.
TEST_F(GlStateCaching, SkipsWhatIsAlreadySetUntilInvalidated) {
  GlStateCache gl;
  gl.Invalidate();
  GLuint textures[2];
  glGenTextures(2, textures);
  gl.BindTexture(1, textures[0]);
  gl.BindTexture(1, textures[0]);
  gl.BindTexture(2, textures[1]);
  gl.Enable(GL_BLEND, true);
  gl.Enable(GL_BLEND, true);
  gl.Enable(GL_CULL_FACE, true);
  gl.DepthMask(false);
  gl.DepthMask(false);
  EXPECT_EQ(gl.requested(), 8);
  EXPECT_EQ(gl.skipped(), 3);

  GLint bound = 0;
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), textures[0]);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));

  // Someone else changes the state between frames: the cache forgets, nothing is skipped.
  glDisable(GL_BLEND);
  gl.Invalidate();
  gl.ResetCounts();
  gl.Enable(GL_BLEND, true);
  EXPECT_EQ(gl.skipped(), 0);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));

  gl.Enable(GL_BLEND, false);
  gl.Enable(GL_CULL_FACE, false);
  gl.DepthMask(true);
  glDeleteTextures(2, textures);
}

}  // namespace
}  // namespace engine::test

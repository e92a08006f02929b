/*
 * Builds the two static props, each with a 16 by 16 pixel texture painted in code and geometry
 * made of boxes, plus a prism for the pillar's shaft. Neither adds bones, so the writer leaves out
 * the skin.
 */
#include "PropModels.h"

#include "PaletteTexture.h"

namespace ModelGen {

ModelDescription MakeCrate() {
  ModelDescription model;
  model.Name = "Crate";
  // Planks with a dark frame around each face and a darker seam between planks.
  PaletteTexture texture(4, 4);
  const Rgb frame{92, 58, 30}, plank{186, 134, 78}, seam{140, 96, 52};
  for (int y = 0; y < texture.Height(); ++y) {
    for (int x = 0; x < texture.Width(); ++x) {
      const bool border = x < 2 || y < 2 || x >= texture.Width() - 2 || y >= texture.Height() - 2;
      // Two neighbouring pixels per row make the diagonal brace thick enough to have no gaps at
      // its corners.
      const bool diagonal = x == y || x == y + 1;
      // Seams fall on rows 1, 5, 9 and 13, but the frame wins, so row 1 stays hidden.
      texture.SetPixel(x, y, border || diagonal ? frame : (y % 4 == 1 ? seam : plank));
    }
  }
  model.Geometry.AddBox({-0.3f, 0, -0.3f}, {0.3f, 0.6f, 0.3f}, {0, 0}, {1, 1});
  model.TextureWidth = texture.Width();
  model.TextureHeight = texture.Height();
  model.TexturePixels = texture.Pixels();
  return model;
}

ModelDescription MakePillar() {
  ModelDescription model;
  model.Name = "Pillar";
  // Stone courses with mortar lines; the top-left cell is the darker stone of plinth and capital.
  PaletteTexture texture(4, 4);
  const Rgb stone{176, 170, 156}, mortar{120, 114, 104}, dark{110, 104, 98};
  for (int y = 0; y < texture.Height(); ++y) {
    for (int x = 0; x < texture.Width(); ++x) {
      // Courses are four rows high. Upright joints sit at x = 0 and 8 in even courses and at 4 and
      // 12 in odd ones, so the stones overlap like brickwork.
      const bool line = y % 4 == 0 || (x % 8 == ((y / 4) % 2) * 4 && y % 4 != 0);
      texture.SetPixel(x, y, line ? mortar : stone);
    }
  }
  // Has to follow the loop, which would otherwise paint over the dark cell.
  texture.Fill(0, dark);
  const engine::Vector2 darkUv = texture.CellUv(0);
  ModelGeometry& g = model.Geometry;
  g.AddBox({-0.36f, 0, -0.36f}, {0.36f, 0.16f, 0.36f}, darkUv, darkUv);
  // The shaft reaches 0.02 into the plinth and the capital, which buries its end caps and leaves
  // no gap at the joins.
  g.AddPrism(0.26f, 0.14f, 1.86f, 12, 2.0f, darkUv);
  g.AddBox({-0.36f, 1.84f, -0.36f}, {0.36f, 2.0f, 0.36f}, darkUv, darkUv);
  model.TextureWidth = texture.Width();
  model.TextureHeight = texture.Height();
  model.TexturePixels = texture.Pixels();
  return model;
}

}  // namespace ModelGen

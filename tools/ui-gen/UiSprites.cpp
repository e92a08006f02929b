/*
 * Builds the UI pictures as grids of palette characters and hands each one to BlockPainter.
 * Patterns drawn with '#' pass through Recolor to get their colour, while patterns drawn with
 * palette letters are used as they stand. OnPlate and OnSign then lay a pattern over a background,
 * and BlockText assembles words from the glyph table. All of this happens on cells; pixels appear
 * only in Sprite, which picks the block size and outline for the picture.
 */
#include "UiSprites.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "BlockPainter.h"

namespace UiGen {

namespace {

using Rows = std::vector<std::string>;

// 5 x 7 block letters.
const std::map<char, Rows>& Glyphs() {
  // Built once, on the first call. Each glyph has seven rows, but widths differ: most are 5 cells,
  // 'I' is 3, the space 2 and '!' 1. Only the characters listed here can be written, so new text
  // may need new entries.
  static const std::map<char, Rows> glyphs = {
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
      {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
      {'G', {".####", "#....", "#....", "#..##", "#...#", "#...#", ".###."}},
      {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
      {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'?', {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."}},
      {'!', {"#", "#", "#", "#", "#", ".", "#"}},
      {' ', {"..", "..", "..", "..", "..", "..", ".."}},
  };
  return glyphs;
}

// Works on its own copy, so one pattern can serve several colours. Only '#' changes; '.' and
// palette letters pass through untouched.
Rows Recolor(Rows rows, char color) {
  for (std::string& r : rows)
    for (char& c : r)
      if (c == '#') c = color;
  return rows;
}

// A toggle's round plate with its icon: the icon rows are laid over the plate's middle.
Rows OnPlate(const Rows& icon, char plate) {
  const Rows shape = {
      "....######....", "..##########..", ".############.", ".############.", "##############", "##############",
      "##############", "##############", "##############", "##############", ".############.", ".############.",
      "..##########..", "....######....",
  };
  Rows out = Recolor(shape, plate);
  // The icon must not be larger than the 14 x 14 plate, since these unsigned subtractions would
  // wrap. An icon of 8 rows starts at row (14 - 8) / 2 = 3.
  const std::size_t top = (out.size() - icon.size()) / 2;
  for (std::size_t y = 0; y < icon.size(); ++y) {
    // Each icon row is centred by its own width, rounding to the left: 11 cells in 14 start at
    // column 1. Rows of unequal width would therefore shift against each other.
    const std::size_t left = (out[top + y].size() - icon[y].size()) / 2;
    // An empty icon cell leaves the plate's colour showing.
    for (std::size_t x = 0; x < icon[y].size(); ++x)
      if (icon[y][x] != '.') out[top + y][left + x] = icon[y][x];
  }
  return out;
}

const Rows kSpeaker = {
    "...W......", "..WW...Y..", "WWWW..Y.Y.", "WWWW.Y.Y.Y", "WWWW.Y.Y.Y", "WWWW..Y.Y.", "..WW...Y..", "...W......",
};
const Rows kSpeakerMuted = {
    "...w......", "..ww......", "wwww.R...R", "wwww..R.R.", "wwww...R..", "wwww..R.R.", "..ww.R...R", "...w......",
};
// The screen cells use 'S', the key of the plate this icon is laid on, so the screen looks like an
// opening onto the plate. The crossed-out version pairs 's' with the darker plate in the same way.
const Rows kPhone = {
    "...WWWWW...", ".Y.WSSSW.Y.", "Y..WSSSW..Y", "Y..WSSSW..Y", "Y..WSSSW..Y", ".Y.WSSSW.Y.", "...WWWWW...", "...WWKWW...",
};
const Rows kPhoneOff = {
    "...wwwwwRR.", "...wsssRR..", "...wssRRw..", "...wsRRsw..", "...wRRssw..", "...RRsssw..", "..RRwwwww..", "...wwKww...",
};
const Rows kHand = {
    "...WW.......", "..WWWW......", "..WWWW......", "..WWWW......", "..WWWWWW....", "..WWWWWWWW..",
    "WWWWWWWWWWW.", "WWWWWWWWWWWW", "WWWWWWWWWWWW", ".WWWWWWWWWWW", "..WWWWWWWWW.", "...WWWWWWW..",
    "...WWWWWWW..", "...wwwwwww..",
};
const Rows kMarker = {"YYYYYYY", ".YYYYY.", "..YYY..", "...Y..."};
// Drawn in '#' because the same shape serves both the dark and the lit state; either way the
// painted size is equal.
const Rows kSlot = {"####", "####", "####", "####"};
const Rows kBoss = {
    "..####..", ".######.", "##.##.##", "##.##.##", "########", ".##..##.", "..#..#..",
};
const Rows kPlay = {"W.....", "WWW...", "WWWWW.", "WWWWWW", "WWWWW.", "WWW...", "W....."};
const Rows kRing = {
    "......####......", "....########....", "...###....###...", "..##........##..", ".##..........##.", ".#............#.",
    "##............##", "#..............#", "#..............#", "##............##", ".#............#.", ".##..........##.",
    "..##........##..", "...###....###...", "....########....", "......####......",
};
const Rows kLink = {"##", "##"};

// A sign: the rows laid over a plate of `plate` blocks with a margin of `margin` cells.
Rows OnSign(const Rows& rows, char plate, int margin) {
  // The plate is sized by the widest row, so shorter rows sit at its left. "CLEAR!" is 31 x 7
  // cells and becomes 33 x 9 with a margin of 1.
  std::size_t width = 0;
  for (const std::string& r : rows) width = std::max(width, r.size());
  const std::size_t m = static_cast<std::size_t>(margin);
  Rows out(rows.size() + 2 * m, std::string(width + 2 * m, plate));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] != '.') out[y + m][x + m] = rows[y][x];
  return out;
}

// The image is larger than rows times cell, because Paint adds the outline and one clear pixel on
// each side.
UiSprite Sprite(const std::string& name, const Rows& rows, int cell, int outline) {
  return {name, BlockPainter(cell, outline).Paint(rows)};
}

}  // namespace

Rows BlockText(const std::string& text, char color) {
  std::vector<Rows> letters;
  for (char c : text) {
    auto it = Glyphs().find(c);
    // A missing character throws instead of leaving a hole in the word. Lower-case letters have no
    // glyphs and end up here too.
    if (it == Glyphs().end()) throw std::invalid_argument(std::string("no block letter for '") + c + "'");
    letters.push_back(Recolor(it->second, color));
  }
  // The one-cell gap also applies around a space, so words stand 1 + 2 + 1 = 4 cells apart.
  return Beside(letters, 1);
}

std::vector<UiSprite> PaintUiSprites() {
  std::vector<UiSprite> sprites;
  // Toggles: sound and vibration, on and off.
  sprites.push_back(Sprite("SoundOn", OnPlate(kSpeaker, 'S'), 8, 3));
  // Both states of a toggle use the same plate shape, cell and outline, so their images match in
  // size: 14 * 8 + 2 * 4 = 120 pixels square. Changing one without the other would make the
  // picture jump when swapped.
  sprites.push_back(Sprite("SoundOff", OnPlate(kSpeakerMuted, 's'), 8, 3));
  sprites.push_back(Sprite("VibrationOn", OnPlate(kPhone, 'S'), 8, 3));
  sprites.push_back(Sprite("VibrationOff", OnPlate(kPhoneOff, 's'), 8, 3));
  // The start prompt.
  sprites.push_back(Sprite("Hand", kHand, 10, 4));
  sprites.push_back(Sprite("PromptText", BlockText("TAP TO FIGHT", 'W'), 6, 3));
  // The marker over the player, in the player's colour.
  sprites.push_back(Sprite("PlayerMarker", kMarker, 8, 3));
  // The progress strip: four level slots and the boss slot, each dark or lit.
  sprites.push_back(Sprite("SlotEmpty", Recolor(kSlot, 'S'), 10, 3));
  sprites.push_back(Sprite("SlotLit", Recolor(kSlot, 'Y'), 10, 3));
  sprites.push_back(Sprite("SlotLink", Recolor(kLink, 's'), 6, 2));
  // Smaller blocks than the level slots, but more of them: 8 * 7 + 2 * 4 = 64 pixels wide against
  // 4 * 10 + 2 * 4 = 48.
  sprites.push_back(Sprite("BossEmpty", Recolor(kBoss, 'S'), 7, 3));
  sprites.push_back(Sprite("BossLit", Recolor(kBoss, 'R'), 7, 3));
  // Result banners.
  sprites.push_back(Sprite("BannerCleared", OnSign(BlockText("CLEAR!", 'Y'), 's', 1), 12, 5));
  sprites.push_back(Sprite("BannerFailed", OnSign(BlockText("FAILED", 'R'), 's', 1), 12, 5));
  // The continue offer.
  sprites.push_back(Sprite("ContinueTitle", BlockText("CONTINUE?", 'W'), 8, 3));
  // The ring's middle is '.', so it stays transparent apart from the ink along the inner edge.
  sprites.push_back(Sprite("ContinueRing", Recolor(kRing, 'G'), 10, 3));
  sprites.push_back(Sprite("ContinueButton", OnPlate(kPlay, 'G'), 8, 3));
  sprites.push_back(Sprite("NoThanks", BlockText("NO THANKS", 'w'), 4, 2));
  return sprites;
}

}  // namespace UiGen

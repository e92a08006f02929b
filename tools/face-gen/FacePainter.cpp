/*
 * Paints the three cartoon faces into a square RGBA image with smooth edges. Every shape boils
 * down to a signed distance from each pixel centre to the shape's edge, which `Cover` turns into
 * opacity and blends over what is already there. Later shapes therefore lie on top of earlier
 * ones, and `PaintFace` depends on that order.
 */
#include "FacePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace FaceGen {
namespace {

float DistanceToSegment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
  const engine::Vector2 ab{b.x - a.x, b.y - a.y};
  const engine::Vector2 ap{p.x - a.x, p.y - a.y};
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  // Clamping t makes points beyond an end measure to that end, which gives strokes round caps. A
  // segment of zero length uses t = 0 and becomes a dot.
  const float t = len2 > 0.0f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  const float dx = ap.x - ab.x * t, dy = ap.y - ab.y * t;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

FacePainter::FacePainter(int size) {
  image_.width = size;
  image_.height = size;
  // Alpha 0 everywhere lets the first colour laid on a pixel come through unmixed with black.
  image_.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
}

void FacePainter::Cover(int x, int y, float distance, engine::Color color) {
  // The edge fades over one pixel: distance -0.5 or less is full, 0 is half, 0.5 or more is
  // nothing.
  const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f) * color.a;
  if (coverage <= 0.0f) return;
  std::uint8_t* px = &image_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) + static_cast<std::size_t>(x)) * 4];
  const float dstA = px[3] / 255.0f;
  const float outA = coverage + dstA * (1.0f - coverage);
  const float src[3] = {color.r, color.g, color.b};
  for (int c = 0; c < 3; ++c) {
    const float dst = px[c] / 255.0f;
    // Colours are stored without alpha multiplied in, hence the division by the new alpha. White
    // at half coverage over opaque black gives 0.5 / 1, stored as 128.
    const float out = outA > 0.0f ? (src[c] * coverage + dst * dstA * (1.0f - coverage)) / outA : 0.0f;
    px[c] = static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255.0f));
  }
  px[3] = static_cast<std::uint8_t>(std::lround(outA * 255.0f));
}

void FacePainter::Disc(engine::Vector2 centre, float radius, engine::Color color) {
  for (int y = 0; y < image_.height; ++y)
    for (int x = 0; x < image_.width; ++x) {
      const float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
      Cover(x, y, std::sqrt(dx * dx + dy * dy) - radius, color);
    }
}

void FacePainter::Line(engine::Vector2 from, engine::Vector2 to, float width, engine::Color color) {
  for (int y = 0; y < image_.height; ++y)
    for (int x = 0; x < image_.width; ++x)
      Cover(x, y, DistanceToSegment({x + 0.5f, y + 0.5f}, from, to) - width * 0.5f, color);
}

void FacePainter::Arc(engine::Vector2 centre, float radius, float fromDeg, float toDeg, float width, engine::Color color) {
  // A chain of short segments keeps the stroke ends round and the code simple.
  const int pieces = 24;
  engine::Vector2 previous{};
  for (int i = 0; i <= pieces; ++i) {
    // With y growing downwards, angles between 0 and 180 degrees fall below the centre.
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / pieces) * engine::Mathf::Deg2Rad;
    const engine::Vector2 p{centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius};
    // Neighbouring pieces overlap at their round ends, so a translucent colour would show darker
    // spots at the joints; the faces use opaque ink.
    if (i > 0) Line(previous, p, width, color);
    previous = p;
  }
}

std::string FaceName(Face face) {
  switch (face) {
    case Face::Default: return "Face_Default";
    case Face::Damaged: return "Face_Damaged";
    case Face::Dead: return "Face_Dead";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

engine::Image PaintFace(Face face, int size) {
  FacePainter p(size);
  // At size 128 s is 2, so an eye of radius 6 becomes 12 pixels, while the soft edge stays one
  // pixel wide.
  const float s = static_cast<float>(size) / 64.0f;  // drawn on a 64-pixel grid, scaled to size
  const engine::Color ink{0.08f, 0.06f, 0.1f, 1.0f};
  const engine::Color shine{1, 1, 1, 1};
  const engine::Color mouth{0.45f, 0.08f, 0.12f, 1.0f};
  const engine::Vector2 leftEye{20 * s, 26 * s}, rightEye{44 * s, 26 * s};
  switch (face) {
    case Face::Default:
      // Round eyes with a glint and a small grin.
      for (auto eye : {leftEye, rightEye}) {
        p.Disc(eye, 6 * s, ink);
        p.Disc({eye.x + 2 * s, eye.y - 2 * s}, 1.8f * s, shine);
      }
      // From 20 to 160 degrees the curve dips from about y 41 at the ends to 47 in the middle,
      // which makes a smile.
      p.Arc({32 * s, 38 * s}, 9 * s, 20, 160, 3.5f * s, ink);
      break;
    case Face::Damaged:
      // Squeezed-shut eyes (> <) and an open, wobbling mouth.
      p.Line({leftEye.x - 6 * s, leftEye.y - 5 * s}, {leftEye.x + 5 * s, leftEye.y}, 3.5f * s, ink);
      p.Line({leftEye.x + 5 * s, leftEye.y}, {leftEye.x - 6 * s, leftEye.y + 5 * s}, 3.5f * s, ink);
      p.Line({rightEye.x + 6 * s, rightEye.y - 5 * s}, {rightEye.x - 5 * s, rightEye.y}, 3.5f * s, ink);
      p.Line({rightEye.x - 5 * s, rightEye.y}, {rightEye.x + 6 * s, rightEye.y + 5 * s}, 3.5f * s, ink);
      p.Disc({32 * s, 46 * s}, 7 * s, ink);
      // Painted after the ink and set 2 lower, it covers y 43.5 to 52.5 inside the ink's 39 to 53,
      // leaving a thick upper lip and a thin lower rim.
      p.Disc({32 * s, 48 * s}, 4.5f * s, mouth);
      break;
    case Face::Dead:
      // Crossed-out eyes and a flat, crooked mouth.
      for (auto eye : {leftEye, rightEye}) {
        p.Line({eye.x - 6 * s, eye.y - 6 * s}, {eye.x + 6 * s, eye.y + 6 * s}, 3.5f * s, ink);
        p.Line({eye.x + 6 * s, eye.y - 6 * s}, {eye.x - 6 * s, eye.y + 6 * s}, 3.5f * s, ink);
      }
      // Both strokes share the point (32, 43), where their round caps close the bend.
      p.Line({22 * s, 46 * s}, {32 * s, 43 * s}, 3.5f * s, ink);
      p.Line({32 * s, 43 * s}, {42 * s, 47 * s}, 3.5f * s, ink);
      break;
  }
  return p.image();
}

}  // namespace FaceGen

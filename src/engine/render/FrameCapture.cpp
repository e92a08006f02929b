/*
 * Saves rendered frames as PNG files, one still picture and a numbered sequence, by the time the
 * caller passes in. The caller asks WantsFrame first and hands the picture to Deliver, which tests
 * the same two due conditions again. A failed write sets a shared flag that turns both conditions
 * off for good.
 */
#include "engine/render/FrameCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {
// A due time of 0.3 s still counts as reached when the summed clock reads 0.2999999.
constexpr double kEpsilon = 1e-6;  // frame times add up in steps that are not exact
constexpr double kMaxPaddedSeconds = 10.0;
}

FrameCapture::FrameCapture(Settings settings) : settings_(std::move(settings)) {
  // Written as a negation so that a NaN rate is replaced as well as zero and negative ones;
  // RecordDue divides by it.
  if (!(settings_.recordFps > 0.0)) settings_.recordFps = 10.0;
}

bool FrameCapture::ScreenshotDue(double seconds) const {
  return !settings_.screenshotFile.empty() && !screenshotTaken_ && !failed_ &&
         seconds + kEpsilon >= settings_.screenshotAt;
}

bool FrameCapture::RecordDue(double seconds) const {
  return !settings_.recordDir.empty() && !failed_ &&
         seconds + kEpsilon >= static_cast<double>(nextFrame_) / settings_.recordFps;
}

bool FrameCapture::WantsFrame(double seconds) const { return ScreenshotDue(seconds) || RecordDue(seconds); }

void FrameCapture::Deliver(double seconds, const Image& frame) {
  std::string error;
  if (ScreenshotDue(seconds)) {
    if (frame.WritePng(settings_.screenshotFile, error)) {
      Log::Info("Screenshot at " + ToText(static_cast<float>(seconds)) + " s written to " + settings_.screenshotFile);
      screenshotTaken_ = true;
    } else {
      Log::Error(error);
      failed_ = true;
    }
  }
  if (RecordDue(seconds)) {
    if (!recordDirReady_) {
      std::error_code ec;
      std::filesystem::create_directories(settings_.recordDir, ec);
      if (ec || !std::filesystem::is_directory(settings_.recordDir)) {
        Log::Error("cannot create the recording folder '" + settings_.recordDir + "'");
        failed_ = true;
        return;
      }
      recordDirReady_ = true;
    }
    auto pathOf = [&](int index) {
      char name[32];
      std::snprintf(name, sizeof(name), "frame_%05d.png", index);
      return (std::filesystem::path(settings_.recordDir) / name).string();
    };
    std::string first = pathOf(nextFrame_);
    if (!frame.WritePng(first, error)) {
      Log::Error(error);
      failed_ = true;
      return;
    }
    // A slow frame stands for every slot it spanned, so the numbering stays gapless and the
    // recording keeps time; the copies are cheap. A very long stall is not padded out.
    int lastSlot = static_cast<int>(std::floor(seconds * settings_.recordFps + kEpsilon));
    // At 10 fps with nextFrame_ 1 and a time of 0.35 s, lastSlot is 3, so frame 1 is written and
    // copied to 2 and 3. The cap allows 100 copies at that rate.
    lastSlot = std::min(lastSlot, nextFrame_ + static_cast<int>(settings_.recordFps * kMaxPaddedSeconds));
    for (int k = nextFrame_ + 1; k <= lastSlot; ++k) {
      std::error_code ec;
      std::filesystem::copy_file(first, pathOf(k), std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) {
        Log::Error("cannot write recording frame '" + pathOf(k) + "'");
        failed_ = true;
        return;
      }
    }
    // RecordDue has its tolerance in seconds, lastSlot in slots: at 10 fps, 0.2999995 s makes slot
    // 3 due but gives lastSlot 2. The maximum still moves on to 4.
    nextFrame_ = std::max(nextFrame_, lastSlot) + 1;
  }
}

}  // namespace engine

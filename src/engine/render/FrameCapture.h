#pragma once
#include <string>

#include "engine/render/Image.h"

namespace engine {

// Decides which frames to save and saves them: one screenshot at a moment of game time, and/or
// a recording of frames at a fixed rate into a folder (frame_00000.png, frame_00001.png, ...).
class FrameCapture {
 public:
  struct Settings {
    std::string screenshotFile;  // empty: none
    double screenshotAt = 0.0;   // seconds
    std::string recordDir;       // empty: none
    double recordFps = 10.0;
  };
  explicit FrameCapture(Settings settings);

  bool active() const { return !settings_.screenshotFile.empty() || !settings_.recordDir.empty(); }
  // True when the frame shown at `seconds` must be saved.
  bool WantsFrame(double seconds) const;
  // Saves the frame for whatever is due at `seconds`. A file that cannot be written is logged
  // and marks the capture as failed.
  void Deliver(double seconds, const Image& frame);

  // The screenshot was written and nothing is being recorded: the run may end.
  bool finished() const { return screenshotTaken_ && settings_.recordDir.empty(); }
  bool failed() const { return failed_; }
  int recordedFrames() const { return nextFrame_; }

 private:
  bool ScreenshotDue(double seconds) const;
  bool RecordDue(double seconds) const;

  Settings settings_;
  bool screenshotTaken_ = false;
  bool recordDirReady_ = false;
  bool failed_ = false;
  int nextFrame_ = 0;
};

}  // namespace engine

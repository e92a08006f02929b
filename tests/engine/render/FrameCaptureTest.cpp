/*
 * Feeds made-up times to the capture in the order a caller must keep: ask WantsFrame first, and
 * only on a yes Deliver an image for that same time. A screenshot finishes after one image, while
 * a recording goes on and may write several files for one delivery. The outcome is read from the
 * files on disk and the capture's own state.
 */
#include "engine/render/FrameCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include "TempFolder.h"

namespace engine {
namespace {

Image Tiny() {
  Image img;
  img.width = 2;
  img.height = 2;
  // 2 x 2 pixels of four bytes each make 16.
  img.rgba.assign(16, 200);
  return img;
}

TEST(FrameCapture, ScreenshotIsTakenOnceAtTheFirstFrameReachingItsTime) {
  TestSupport::TempFolder dir("capture");
  // The settings are, in order, the screenshot's path and its time in seconds, then the
  // recording's folder and its rate per second.
  FrameCapture capture({(dir / "shot.png").string(), 2.0, "", 10});
  double t = 0;
  int written = 0;
  for (int frame = 0; frame < 200; ++frame) {
    t += 1.0 / 60.0;
    if (capture.WantsFrame(t)) {
      // Adding 1/60 repeatedly rounds, so the sum may reach 2.0 a frame late; one frame of
      // tolerance allows for it.
      EXPECT_NEAR(t, 2.0, 1.0 / 60.0);
      capture.Deliver(t, Tiny());
      ++written;
    }
  }
  EXPECT_EQ(written, 1);
  EXPECT_TRUE(capture.finished());
  EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

TEST(FrameCapture, RecordingWritesNumberedFramesAtItsRate) {
  TestSupport::TempFolder dir("capture");
  FrameCapture capture({"", 0, (dir / "frames").string(), 10});
  for (int frame = 1; frame < 60; ++frame) {  // just under a second at 60 frames per second
    double t = frame / 60.0;
    if (capture.WantsFrame(t)) capture.Deliver(t, Tiny());
  }
  // Slots start at 0.0, 0.1 and so on to 0.9, which makes ten. A frame at 1.0 s would open the
  // eleventh.
  EXPECT_EQ(capture.recordedFrames(), 10);
  EXPECT_TRUE(std::filesystem::exists(dir / "frames" / "frame_00000.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "frames" / "frame_00009.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frames" / "frame_00010.png"));
  EXPECT_FALSE(capture.finished());  // a recording runs until the program ends
}

TEST(FrameCapture, SlowFramesFillTheSlotsTheySpannedWithoutGaps) {
  TestSupport::TempFolder dir("capture");
  FrameCapture capture({"", 0, dir.path().string(), 10});
  for (double t : {0.05, 0.31, 0.35, 0.52}) {  // slots 0; 1..3; none; 4..5
    if (capture.WantsFrame(t)) capture.Deliver(t, Tiny());
  }
  // A time belongs to slot floor(t * 10). The frame at 0.31 fills 1, 2 and 3, 0.35 is still in
  // slot 3, and 0.52 fills 4 and 5: 1 + 3 + 2 = 6 files.
  EXPECT_EQ(capture.recordedFrames(), 6);
  for (int i = 0; i < 6; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "frame_%05d.png", i);
    EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  }
}

TEST(FrameCapture, UnwritablePathFailsInsteadOfReportingSuccess) {
  FrameCapture capture({"/nonexistent-dir/shot.png", 0, "", 10});
  ASSERT_TRUE(capture.WantsFrame(0.1));
  capture.Deliver(0.1, Tiny());
  EXPECT_TRUE(capture.failed());
  EXPECT_FALSE(capture.finished());
  // A failed write is not tried again, even though the screenshot was never finished.
  EXPECT_FALSE(capture.WantsFrame(0.2));
}

}  // namespace
}  // namespace engine

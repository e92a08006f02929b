/*
 * Checks a reader of timed pointer scripts from raw text to game state. Lines of time, action, x
 * and y become steps; text that breaks the format yields a null source and a message naming the
 * file and the line. Polling then releases the steps by time, first with times given by hand, then
 * through a FrameLoop, where they appear as mouse state in the scene's Input.
 */
#include "engine/input/ScriptedInputSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "engine/app/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// EXPECT is used because gtest's ASSERT macros do not compile in a function that returns a value.
// A failed parse is reported here and still returns null.
std::unique_ptr<ScriptedInputSource> ParseOrFail(std::string_view text) {
  std::string error;
  auto s = ScriptedInputSource::Parse(text, "drag.txt", error);
  EXPECT_TRUE(s) << error;
  return s;
}

TEST(ScriptedInputSource, ReadsEventsSkippingCommentsAndBlankLines) {
  // Covers a CRLF ending, a tab as separator, leading spaces, a trailing comment, a negative
  // coordinate, two steps at the same time and a last line without a newline.
  auto s = ParseOrFail(
      "# a drag to the right\n"
      "\n"
      "0.50 down 270 480\r\n"
      "  0.60\tmove 300.5 480   # half a pixel\n"
      "1.20 up 300 -4\n"
      "1.20 move 0 0");
  ASSERT_TRUE(s);
  const auto& st = s->steps();
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[0].time, 0.5);
  EXPECT_EQ(st[0].event.kind, PointerEvent::Kind::Down);
  EXPECT_EQ(st[0].event.position.x, 270.0f);
  EXPECT_EQ(st[0].line, 3);
  EXPECT_EQ(st[1].event.kind, PointerEvent::Kind::Move);
  EXPECT_EQ(st[1].event.position.x, 300.5f);
  EXPECT_EQ(st[2].event.kind, PointerEvent::Kind::Up);
  EXPECT_EQ(st[2].event.position.y, -4.0f);
  EXPECT_EQ(st[3].line, 6);
  // A script without events is valid: it gives a source with no steps, not null.
  EXPECT_TRUE(ParseOrFail("# nothing but a comment\n\n")->steps().empty());
}

TEST(ScriptedInputSource, MalformedLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0.5 down 1 2\n# ok\n\n0.7 press 1 2\n", "input script drag.txt:4: expected 'down', 'move' or 'up', found 'press'"},
      {"0.5\n", "input script drag.txt:1: expected 'down', 'move' or 'up' after the time"},
      {"half down 1 2\n", "input script drag.txt:1: expected a time in seconds, found 'half'"},
      {"0.5s down 1 2\n", "input script drag.txt:1: expected a time in seconds, found '0.5s'"},
      {"nan down 1 2\n", "input script drag.txt:1: expected a time in seconds, found 'nan'"},
      {"-1 down 1 2\n", "input script drag.txt:1: the time must not be negative"},
      {"1 down 1 2\n0.5 up 1 2\n", "input script drag.txt:2: the time 0.5 is earlier than the line before it"},
      {"1 down 1\n", "input script drag.txt:1: expected x and y in pixels after 'down'"},
      {"1 move 1 y\n", "input script drag.txt:1: expected x and y in pixels after 'move'"},
      {"1 move 1 inf\n", "input script drag.txt:1: expected x and y in pixels after 'move'"},
      {"1 down 1 2 3\n", "input script drag.txt:1: unexpected '3' after the position"},
      {"1 down 1 2\n2 down 1 2\n", "input script drag.txt:2: 'down' while the pointer is already down since line 1"},
      {"1 up 1 2\n", "input script drag.txt:1: 'up' without a 'down' before it"},
      {"1 DOWN 1 2\n", "input script drag.txt:1: expected 'down', 'move' or 'up', found 'DOWN'"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by the case before cannot pass.
    std::string error;
    EXPECT_FALSE(ScriptedInputSource::Parse(c.text, "drag.txt", error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ScriptedInputSource, LoadsFilesAndExplainsMissingOnes) {
  TestSupport::TempFolder temp("input-script");
  auto path = (temp / "drag.txt").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // reads it. Opening the path again further down replaces the old content.
  std::ofstream(path) << "0.1 down 10 20\n0.2 up 10 20\n";
  std::string error;
  auto s = ScriptedInputSource::Load(path, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->steps().size(), 2u);
  std::ofstream(path) << "0.1 down 10 20\n0.2 lift 10 20\n";
  EXPECT_FALSE(ScriptedInputSource::Load(path, error));
  EXPECT_EQ(error, "input script " + path + ":2: expected 'down', 'move' or 'up', found 'lift'");
  std::remove(path.c_str());
  EXPECT_FALSE(ScriptedInputSource::Load(path, error));
  EXPECT_EQ(error, "input script " + path + ": cannot open (No such file or directory)");
}

TEST(ScriptedInputSource, HandsOutEventsWhenTheirTimeIsReached) {
  auto s = ParseOrFail("0.5 down 1 1\n0.5 move 2 2\n0.6 up 3 3\n");
  std::vector<PointerEvent> out;
  s->Poll(0.49, out);
  EXPECT_TRUE(out.empty());
  // The bound is inclusive: a step at 0.5 is due at 0.5, and both steps of that time come out in
  // script order.
  s->Poll(0.5, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].kind, PointerEvent::Kind::Move);
  out.clear();
  // A poll far past the last time still delivers the step at 0.6 instead of dropping it.
  s->Poll(10.0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(s->finished());
  out.clear();
  s->Poll(20.0, out);  // nothing is handed out twice
  EXPECT_TRUE(out.empty());
}

TEST(ScriptedInputSource, DrivesThePointerStateThroughTheFrameLoop) {
  // At 60 frames a second the frame ending at 0.5 s is frame 29 (float frame times summed).
  auto s = ParseOrFail("0.50 down 270 480\n0.60 move 300 480\n1.20 up 300 480\n");
  Scene scene;
  FrameLoop loop(scene);
  // The loop gets a bare pointer; s keeps ownership and, declared before the loop, is destroyed
  // after it.
  loop.SetInputSource(s.get());
  int pressedAt = -1, releasedAt = -1;
  Vector2 heldAt;
  for (int frame = 0; frame < 90; ++frame) {
    loop.RunFrame(1.0f / 60.0f);
    const Input& input = *scene.GetSystem<Input>();
    // Holds the last frame that reported a press, so a flag that stayed set for longer than one
    // frame would fail the check below.
    if (input.GetMouseButtonDown(0)) pressedAt = frame;
    if (input.GetMouseButtonUp(0)) releasedAt = frame;
    // Frame 50 ends at 51/60 = 0.85 s, between the move at 0.6 and the release at 1.2.
    if (frame == 50) heldAt = input.mousePosition();
  }
  EXPECT_EQ(pressedAt, 29);
  // 1.2 s is 72 frames, and counting from 0 the 72nd is frame 71.
  EXPECT_EQ(releasedAt, 71);
  EXPECT_EQ(heldAt.x, 300.0f);
  EXPECT_EQ(heldAt.y, 480.0f);
}

}  // namespace
}  // namespace engine

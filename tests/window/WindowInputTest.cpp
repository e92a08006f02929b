// The game in a real window on a virtual X display, played with real X pointer events
// (xdotool) the way a person plays it, with its sound going to SDL's disk audio driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ui/UITestGame.h"
#include "XServer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureFile.h"

namespace {

namespace fs = std::filesystem;
using windowtest::Child;
using windowtest::RunOn;
using windowtest::XServer;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WaitForLine(const fs::path& log, const std::string& line, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (ReadFile(log).find(line) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Where the layout puts its controls in the 540 x 960 window, in X's coordinates (y down).
struct WindowSpots {
  int soundX = 0, soundY = 0;
  fs::path soundRectPng;
  WindowSpots() {
    uitest::UIScene s;
    s.ui->ManualStart(true);
    s.Frame();
    const engine::Vector2 sound = s.Centre("Toggles/SoundToggle");
    soundX = static_cast<int>(sound.x);
    soundY = uitest::UIScene::kHeight - static_cast<int>(sound.y);
    const engine::OverlayRect r = s.Find("Toggles/SoundToggle").GetComponent<engine::ui::RectTransform>()->screenRect();
    rect = r;
  }
  engine::OverlayRect rect;
};

// A recording from SDL's disk driver: 48 kHz stereo 32-bit floats.
struct Recording {
  static constexpr int kRate = 48000;
  std::vector<float> envelope;  // peak of each 10 ms
  double seconds = 0.0;
  explicit Recording(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) samples.push_back(std::max(std::fabs(frame[0]), std::fabs(frame[1])));
    seconds = static_cast<double>(samples.size()) / kRate;
    const std::size_t window = kRate / 100;
    for (std::size_t i = 0; i + window <= samples.size(); i += window) {
      float peak = 0.0f;
      for (std::size_t j = i; j < i + window; ++j) peak = std::max(peak, samples[j]);
      envelope.push_back(peak);
    }
  }
  float Peak(double from, double to) const {
    float peak = 0.0f;
    for (std::size_t i = static_cast<std::size_t>(std::max(0.0, from) * 100); i < envelope.size() && i < to * 100; ++i)
      peak = std::max(peak, envelope[i]);
    return peak;
  }
  // Sounds that rise out of near quiet: above `threshold` after 150 ms below a third of it.
  int Onsets(float threshold) const {
    int onsets = 0;
    for (std::size_t i = 15; i < envelope.size(); ++i) {
      if (envelope[i] < threshold) continue;
      bool quietBefore = true;
      for (std::size_t j = i - 15; j < i; ++j) quietBefore = quietBefore && envelope[j] < threshold / 3.0f;
      onsets += quietBefore;
    }
    return onsets;
  }
};

float Db(float level) { return 20.0f * std::log10(std::max(level, 1e-9f)); }

TEST(Window, TheSoundToggleUnmutesTheChoiceSurvivesARestartAndTheArenaStartsTheFight) {
  if (!XServer::Available())
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb, installed by scripts/setup-deps): there is no X "
                    "display to open the game's window on, so the windowed test cannot run";
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is missing; scripts/setup-deps installs it (Debian package xdotool)";
  const WindowSpots spots;
  const fs::path root = fs::temp_directory_path() / ("crumble-window-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path data = root / "data", audio = root / "fight.raw";
  XServer x;
  ASSERT_TRUE(x.running()) << "Xvfb did not start";
  // In a sanitizer build the game still stops at the first memory error, but its leak check is
  // off here: the X11 path's libraries (D-Bus, the GLX driver, unloaded before exit) keep
  // allocations the checker cannot even name. The headless runs check the game's own memory.
  auto env = [&](const std::string& audioDriver) {
    return std::vector<std::string>{"DISPLAY=" + x.display(),
                                    "SDL_VIDEODRIVER=x11",
                                    "SDL_AUDIODRIVER=" + audioDriver,
                                    "SDL_DISKAUDIOFILE=" + audio.string(),
                                    "LP_NUM_THREADS=2",
                                    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
  };

  // A first run on a fresh install: the game starts muted.
  const fs::path log1 = root / "first.log";
  const auto launched = std::chrono::steady_clock::now();
  Child game({CRUMBLEDUEL_EXECUTABLE, "--content", CRUMBLE_CONTENT_DIR, "--data-dir", data.string(), "--log-file", log1.string()},
             env("disk"),
             (root / "first.out").string());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(WaitForLine(log1, "[Main] change state - on enter: playing state", 60)) << ReadFile(root / "first.out");
  const std::string window = RunOn(x, "timeout 20 xdotool search --sync --onlyvisible --name '^Crumbleduel$' | head -n1");
  ASSERT_FALSE(window.empty()) << "no Crumbleduel window on the display";
  const std::string id = window.substr(0, window.find('\n'));
  EXPECT_NE(ReadFile(log1).find("[SoundWrapper.SetMuted] muted: True"), std::string::npos);
  Sleep(1.0);

  // Tap the sound toggle: sound comes on, and the fight does not start.
  int status = 0;
  RunOn(x, "xdotool mousemove --window " + id + " " + std::to_string(spots.soundX) + " " + std::to_string(spots.soundY) +
               " mousedown 1 sleep 0.15 mouseup 1",
        &status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(WaitForLine(log1, "[SoundWrapper.SetMuted] muted: False", 5));
  Sleep(1.0);
  EXPECT_EQ(ReadFile(log1).find("[UIManager] level start prompt hidden"), std::string::npos)
      << "the tap on the sound toggle started the fight";

  // Touch the arena and drag towards the opponent (to the right on the first level) for a while.
  const double arenaTapAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
  RunOn(x, "xdotool mousemove --window " + id + " 270 480 mousedown 1", &status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(WaitForLine(log1, "[UIManager] level start prompt hidden", 5)) << "touching the arena did not start the fight";
  for (int i = 0; i < 40; ++i) {
    RunOn(x, "xdotool mousemove --window " + id + " " + std::to_string(400 + (i % 3) * 20) + " " + std::to_string(470 + (i % 2) * 30));
    Sleep(0.25);
  }
  RunOn(x, "xdotool mouseup 1");
  Sleep(0.5);
  // Asked to stop (SIGTERM), the game ends its run cleanly with the conventional 143.
  EXPECT_EQ(game.Stop(10.0), 143) << ReadFile(root / "first.out");

  // The fight's sound as the disk driver recorded it: silent before the arena was touched (the
  // game was muted, then nothing had been hit), hits after.
  const Recording rec(audio);
  ASSERT_GT(rec.seconds, arenaTapAt) << "the recording is shorter than the run";
  const float before = rec.Peak(0.0, arenaTapAt - 1.0), after = rec.Peak(arenaTapAt, rec.seconds);
  const int hits = rec.Onsets(0.05f);
  std::printf("recording: %.1f s, peak before the touch %.1f dBFS, peak in the fight %.1f dBFS, %d hit sounds\n", rec.seconds,
              Db(before), Db(after), hits);
  EXPECT_LT(before, 1e-3f);
  EXPECT_GT(after, 0.1f);  // louder than -20 dBFS
  EXPECT_GE(hits, 3);

  // Start again: the sound stays on, and the toggle shows it.
  const fs::path log2 = root / "second.log", shot = root / "second.png";
  Child again({CRUMBLEDUEL_EXECUTABLE, "--content", CRUMBLE_CONTENT_DIR, "--data-dir", data.string(), "--log-file", log2.string(), "--screenshot",
               shot.string(), "--at", "1.5"},
              env("dummy"), (root / "second.out").string());
  EXPECT_EQ(again.Wait(60.0), 0) << ReadFile(root / "second.out");
  const std::string second = ReadFile(log2);
  // (The first run may have cleared the level meanwhile; only the sound choice matters here.)
  const std::size_t model = second.find("[SaveDataModel] ");
  ASSERT_NE(model, std::string::npos) << second;
  const std::string modelLine = second.substr(model, second.find('\n', model) - model);
  EXPECT_NE(modelLine.find("SeMuted: False"), std::string::npos) << modelLine;
  EXPECT_NE(second.find("[SoundWrapper.SetMuted] muted: False"), std::string::npos);
  std::string error;
  auto picture = engine::LoadTextureFile(shot, error);
  ASSERT_NE(picture, nullptr) << error;
  // The "on" sprite has yellow sound waves; the "off" one a red cross instead.
  int yellow = 0, red = 0;
  const engine::OverlayRect& r = spots.rect;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
    for (int px = static_cast<int>(r.x); px < static_cast<int>(r.xMax()); ++px) {
      const engine::Color c = picture->GetPixel(px, picture->height() - 1 - y);
      yellow += c.r > 0.8f && c.g > 0.6f && c.b < 0.4f;
      red += c.r > 0.75f && c.g < 0.4f && c.b < 0.4f;
    }
  EXPECT_GT(yellow, 40);
  EXPECT_LT(red, 10);
  fs::remove_all(root);
}

}  // namespace

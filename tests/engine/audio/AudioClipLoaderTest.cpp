/*
 * Checks asynchronous loading of audio clips. LoadAsync returns a request at once, a worker does
 * the loading, and the request changes to done only when the owner calls Poll or destroys the
 * loader. The fixture fills a temporary root with one good clip and some bad files; the tests then
 * compare each request's clip, failure kind and message.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SignalAnalysis.h"
#include "TempFolder.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/WavCodec.h"

namespace {

namespace fs = std::filesystem;
using Failure = engine::AudioClipRequest::Failure;

class AudioClipLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.path();
    fs::create_directories(root_ / "Sounds");
    // At 48000 Hz, 0.1 s gives 4800 frames, the sample count that the loading test expects.
    auto tone = audiotest::MakeSine(440.0f, 0.1f, 48000, 1, 0.5f);
    Write("Sounds/Tone.wav", engine::WavCodec::Encode(*tone, engine::WavCodec::SampleFormat::Pcm16));
    // The content hardly matters: the expected message rejects this file by its extension.
    Write("Sounds/Picture.png", {0x89, 'P', 'N', 'G'});
    // Has the right extension and the first four bytes of a WAV file but nothing more, so it fails
    // in decoding.
    Write("Sounds/Broken.wav", {'R', 'I', 'F', 'F'});
    Write("Secret.wav", engine::WavCodec::Encode(*tone, engine::WavCodec::SampleFormat::Pcm16));
  }

  // Binary mode keeps the bytes exactly as given. The target folder must exist already.
  void Write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(root_ / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
  }

  // Polls the way the game thread does, once per "frame", until everything is back.
  static void PollUntilIdle(engine::AudioClipLoader& loader) {
    // The limit of ten seconds turns a stuck worker into a failed assertion instead of a test that
    // hangs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (loader.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      loader.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(loader.pendingCount(), 0u);
  }

  TestSupport::TempFolder temp_{"clip-loader"};
  fs::path root_;
};

TEST_F(AudioClipLoaderTest, LoadsByResourcePathOnlyWhenPolled) {
  engine::AudioClipLoader loader(root_);
  // Without an extension the loader searches for a matching file; with one it is given the file
  // itself. Both must produce the same clip name, "Tone".
  auto byName = loader.LoadAsync("Sounds/Tone");
  auto byFile = loader.LoadAsync("Sounds/Tone.wav");
  EXPECT_FALSE(byName->isDone());
  // Results wait for the game thread, however long the worker has been done.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(byName->isDone());
  PollUntilIdle(loader);
  for (const auto& r : {byName, byFile}) {
    ASSERT_TRUE(r->isDone());
    ASSERT_TRUE(r->clip()) << r->error();
    EXPECT_EQ(r->failure(), Failure::None);
    EXPECT_EQ(r->clip()->name(), "Tone");
    EXPECT_EQ(r->clip()->samples(), 4800u);
  }
}

TEST_F(AudioClipLoaderTest, FailuresSayWhatWentWrong) {
  engine::AudioClipLoader loader(root_);
  struct Case {
    const char* path;
    Failure failure;
    const char* message;
  };
  const Case cases[] = {
      {"Sounds/Missing", Failure::NotFound, "Sounds/Missing: no .wav or .ogg file"},
      {"Sounds/Picture", Failure::NotAudio, "Picture.png: not an audio file (.png)"},
      {"Sounds/Broken", Failure::Unreadable, "Broken.wav: not a WAV file"},
      {"../Secret", Failure::InvalidPath, "not a resource path below the content root"},
      {"Sounds/../../Secret", Failure::InvalidPath, "not a resource path below the content root"},
      {"/etc/hostname", Failure::InvalidPath, "not a resource path below the content root"},
      {"", Failure::InvalidPath, "not a resource path below the content root"},
  };
  std::vector<std::shared_ptr<engine::AudioClipRequest>> requests;
  for (const Case& c : cases) requests.push_back(loader.LoadAsync(c.path));
  PollUntilIdle(loader);
  // Requests were pushed in the order of the cases, so index i refers to the same entry in both
  // lists.
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto& r = *requests[i];
    EXPECT_TRUE(r.isDone()) << cases[i].path;
    EXPECT_FALSE(r.clip()) << cases[i].path;
    EXPECT_EQ(r.failure(), cases[i].failure) << cases[i].path;
    EXPECT_NE(r.error().find(cases[i].message), std::string::npos) << r.error();
  }
  // Index 1 is the picture; its type is reported without the dot.
  EXPECT_EQ(requests[1]->assetType(), "png");
}

TEST_F(AudioClipLoaderTest, WithoutARootEveryLoadFailsClearly) {
  // The braces are needed: with parentheses this line would declare a function instead of creating
  // a loader.
  engine::AudioClipLoader loader{fs::path()};
  auto r = loader.LoadAsync("Sounds/Tone");
  PollUntilIdle(loader);
  EXPECT_EQ(r->failure(), Failure::InvalidPath);
  EXPECT_NE(r->error().find("no content root"), std::string::npos) << r->error();
}

TEST_F(AudioClipLoaderTest, ShuttingDownCancelsLoadsInFlight) {
  auto loader = std::make_unique<engine::AudioClipLoader>(root_);
  std::vector<std::shared_ptr<engine::AudioClipRequest>> requests;
  for (int i = 0; i < 50; ++i) requests.push_back(loader->LoadAsync("Sounds/Tone"));
  // Results are delivered only by Poll, which is not called here, so all 50 requests must end as
  // cancelled, including those the worker may have finished. The requests are shared and outlive
  // the loader.
  loader.reset();
  for (auto& r : requests) {
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->clip());
    EXPECT_EQ(r->failure(), Failure::Cancelled);
  }
}

}  // namespace

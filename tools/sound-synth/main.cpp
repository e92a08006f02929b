// sound-synth: writes the game's synthesised sound effects as WAV files.
//   sound-synth <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SoundSynth.h"
#include "engine/audio/WavCodec.h"

namespace {

// Encodes the whole clip in memory as 16-bit PCM and then writes it in one call; binary mode keeps
// the bytes from being altered on Windows.
bool Write(const std::filesystem::path& file, const engine::AudioClip& clip) {
  auto bytes = engine::WavCodec::Encode(clip, engine::WavCodec::SampleFormat::Pcm16);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this single test covers both opening and
  // writing.
  if (!out) {
    std::fprintf(stderr, "sound-synth: cannot write '%s'\n", file.string().c_str());
    return false;
  }
  std::printf("%s: %.3f s, %d Hz, %d channel(s)\n", file.string().c_str(), clip.length(), clip.frequency(),
              clip.channels());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound-synth <output folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The folder test decides, not `ec`, so a folder that already exists passes and a plain file
  // does not.
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "sound-synth: '%s' is not a folder\n", dir.string().c_str());
    return 1;
  }
  bool ok = Write(dir / "Hit.wav", SoundSynth::MakeHit());
  // Write stands left of `&&`, so the second file is still attempted after the first has failed.
  ok = Write(dir / "LevelComplete.wav", SoundSynth::MakeLevelComplete()) && ok;
  return ok ? 0 : 1;
}

#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipRequest.h"

namespace engine {

// Loads clips by resource path below a content root on a worker thread. A resource path names
// the file without its extension ("Sounds/Hit" finds Sounds/Hit.wav or Sounds/Hit.ogg); an
// explicit ".wav" or ".ogg" is accepted too. Results reach their requests on the game thread,
// in Poll.
class AudioClipLoader {
 public:
  explicit AudioClipLoader(std::filesystem::path root);
  // Stops the worker; requests still in flight complete as Cancelled.
  ~AudioClipLoader();
  AudioClipLoader(const AudioClipLoader&) = delete;
  AudioClipLoader& operator=(const AudioClipLoader&) = delete;

  const std::filesystem::path& root() const { return root_; }

  std::shared_ptr<AudioClipRequest> LoadAsync(const std::string& resourcePath);
  // Game thread: completes the requests whose loads have finished. Returns how many.
  int Poll();
  // Loads still in flight.
  std::size_t pendingCount() const { return pending_.size(); }

  // Reads and decodes one file by its extension (.wav or .ogg). Errors name the file.
  static AudioDecodeResult DecodeFile(const std::filesystem::path& file);

 private:
  struct Job {
    std::uint64_t id = 0;
    std::string path;
  };
  struct Outcome {
    std::uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    AudioClipRequest::Failure failure = AudioClipRequest::Failure::None;
    std::string error;
    std::string assetType;
  };
  void Work();
  Outcome Load(const Job& job) const;

  const std::filesystem::path root_;
  // Game thread only.
  std::unordered_map<std::uint64_t, std::shared_ptr<AudioClipRequest>> pending_;
  std::uint64_t nextId_ = 1;
  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Outcome> done_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// One asynchronous clip load. Filled in on the game thread when the loader is polled, so its
// owner reads it without locks.
class AudioClipRequest {
 public:
  enum class Failure {
    None,
    NotFound,     // no file at the resource path
    NotAudio,     // a file is there, but it is no sound (assetType says what it is)
    InvalidPath,  // the path is empty or leaves the content root
    Unreadable,   // the file could not be read or decoded
    Cancelled,    // the loader shut down first
  };

  explicit AudioClipRequest(std::string resourcePath) : path_(std::move(resourcePath)) {}

  const std::string& path() const { return path_; }
  bool isDone() const { return done_; }
  // The clip, once done; null while loading and after a failure.
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  Failure failure() const { return failure_; }
  // Empty on success; otherwise says what went wrong and names the file.
  const std::string& error() const { return error_; }
  // For NotAudio: the kind of file found, by its extension ("png", "json").
  const std::string& assetType() const { return assetType_; }

 private:
  friend class AudioClipLoader;
  std::string path_;
  bool done_ = false;
  std::shared_ptr<const AudioClip> clip_;
  Failure failure_ = Failure::None;
  std::string error_;
  std::string assetType_;
};

}  // namespace engine

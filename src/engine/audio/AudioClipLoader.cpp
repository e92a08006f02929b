/*
 * Turns resource paths into decoded clips without blocking the game thread. LoadAsync records a
 * request and queues a job, the worker finds and decodes the file, and Poll copies the outcome
 * into the request. Requests are touched on the game thread alone; jobs and outcomes cross between
 * threads under mutex_, matched by id. Destruction stops the worker before it completes what is
 * left.
 */
#include "engine/audio/AudioClipLoader.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavCodec.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string LowerExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool IsAudioExtension(const std::string& ext) { return ext == "wav" || ext == "ogg"; }

// Resource paths stay below the root: no absolute paths, no "..".
bool IsSafeResourcePath(const fs::path& p) {
  if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const fs::path& part : p)
    if (part == "..") return false;
  return true;
}

}  // namespace

// The worker starts inside the initialiser list. worker_ is declared last, so the mutex, the
// queues and the stop flag already exist when Work first uses them; keep it last.
AudioClipLoader::AudioClipLoader(fs::path root) : root_(std::move(root)), worker_([this] { Work(); }) {}

AudioClipLoader::~AudioClipLoader() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the worker can't miss the wake-up between testing its condition and
    // going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  // Waits for a load in progress to finish. Queued jobs are dropped, and a load that finished
  // without being polled is reported as cancelled too.
  worker_.join();
  for (auto& [id, request] : pending_) {
    request->failure_ = AudioClipRequest::Failure::Cancelled;
    request->error_ = "'" + request->path_ + "': load cancelled (the clip loader shut down)";
    request->done_ = true;
  }
}

std::shared_ptr<AudioClipRequest> AudioClipLoader::LoadAsync(const std::string& resourcePath) {
  auto request = std::make_shared<AudioClipRequest>(resourcePath);
  std::uint64_t id = nextId_++;
  // pending_ shares ownership, so a caller may drop its request before the load ends.
  pending_.emplace(id, request);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({id, resourcePath});
  }
  wake_.notify_one();
  return request;
}

int AudioClipLoader::Poll() {
  std::vector<Outcome> finished;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short and lets the worker go on while requests are filled in.
    finished.swap(done_);
  }
  int completed = 0;
  for (Outcome& o : finished) {
    auto it = pending_.find(o.id);
    if (it == pending_.end()) continue;
    AudioClipRequest& r = *it->second;
    r.clip_ = std::move(o.clip);
    r.failure_ = o.failure;
    r.error_ = std::move(o.error);
    r.assetType_ = std::move(o.assetType);
    r.done_ = true;
    pending_.erase(it);
    ++completed;
  }
  return completed;
}

void AudioClipLoader::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Tested before the queue, so shutdown doesn't wait for the remaining jobs.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs unlocked, so slow file access holds up neither LoadAsync nor Poll.
    Outcome outcome = Load(job);
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(outcome));
  }
}

// Runs on the worker and reads no member but the constant root_, so it needs no lock. Failures
// come back in the outcome with a message.
AudioClipLoader::Outcome AudioClipLoader::Load(const Job& job) const {
  using Failure = AudioClipRequest::Failure;
  Outcome out;
  out.id = job.id;
  // Normalising first folds inner steps: "a/../b" becomes "b" and is accepted, while "../b" keeps
  // its ".." and is refused below.
  const fs::path relative = fs::path(job.path).lexically_normal();
  if (root_.empty()) {
    out.failure = Failure::InvalidPath;
    out.error = "'" + job.path + "': no content root is set for audio clips";
    return out;
  }
  if (!IsSafeResourcePath(relative)) {
    out.failure = Failure::InvalidPath;
    out.error = "'" + job.path + "': not a resource path below the content root";
    return out;
  }
  const fs::path base = root_ / relative;
  std::error_code ec;
  fs::path found;
  if (IsAudioExtension(LowerExtension(base)) && fs::is_regular_file(base, ec)) {
    found = base;
  } else {
    for (const char* ext : {".wav", ".ogg"}) {
      fs::path candidate = base;
      // Appends rather than replaces, so "Hit.v2" looks for "Hit.v2.wav". With both formats
      // present, .wav wins.
      candidate += ext;
      if (fs::is_regular_file(candidate, ec)) {
        found = candidate;
        break;
      }
    }
  }
  if (found.empty()) {
    // Something else under that name is a wrong asset type rather than a missing one.
    for (fs::directory_iterator it(base.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
      // Compares the stem with the whole requested name: "Sounds/Hit" matches Hit.png and reports
      // "png". A missing folder sets ec, which skips the loop and ends as NotFound.
      if (it->path().stem() == base.filename() && it->is_regular_file(ec)) {
        out.failure = Failure::NotAudio;
        out.assetType = LowerExtension(it->path());
        out.error = it->path().string() + ": not an audio file (." + out.assetType + ")";
        return out;
      }
    }
    out.failure = Failure::NotFound;
    out.error = base.string() + ": no .wav or .ogg file";
    return out;
  }
  AudioDecodeResult decoded = DecodeFile(found);
  out.clip = std::move(decoded.clip);
  // A null clip is the sign of failure; the decoder's message is passed on as it is.
  if (!out.clip) {
    out.failure = Failure::Unreadable;
    out.error = std::move(decoded.error);
  }
  return out;
}

AudioDecodeResult AudioClipLoader::DecodeFile(const fs::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) return {nullptr, name + ": cannot open the file"};
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {nullptr, name + ": read error"};
  const std::string ext = LowerExtension(file);
  if (ext == "wav") return WavCodec::Decode(bytes, name);
  if (ext == "ogg") return OggDecoder::Decode(bytes, name);
  return {nullptr, name + ": not a .wav or .ogg file"};
}

}  // namespace engine

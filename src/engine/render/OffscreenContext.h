#pragma once
#include <memory>
#include <string>

namespace engine {

// An OpenGL 3.3 core (or OpenGL ES 3.0, the phones' API) context with no window and no display:
// EGL's surfaceless platform on Mesa (software rendering when there is no GPU). Drawing goes
// into framebuffer objects.
class OffscreenContext {
 public:
  enum class Api { Desktop, Es };
  // Creates the context and makes it current. Returns null with the reason when it cannot.
  static std::unique_ptr<OffscreenContext> Create(std::string& error, Api api = Api::Desktop);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  bool MakeCurrent();
  // "4.5 (Core Profile) Mesa ... on llvmpipe ..." and the like.
  std::string description() const;

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine

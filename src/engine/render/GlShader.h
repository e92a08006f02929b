#pragma once
// Internal to the renderer: GL headers stay out of every public header.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <unordered_map>

namespace engine {

// A linked GL program with cached uniform locations.
class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  // Compiles and links; on failure returns false with the driver's log in `error`.
  bool Build(const char* name, const std::string& vertex, const std::string& fragment, std::string& error);
  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name);
  GLuint id() const { return program_; }

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine

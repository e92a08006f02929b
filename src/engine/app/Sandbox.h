#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/app/CommandLine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSource.h"

namespace engine {

// What a scene builder gets from the program.
struct AppContext {
  Scene& scene;
  const CommandLine& options;
  std::filesystem::path contentRoot;
  std::filesystem::path dataDir;
};

// A scene the program can run: the game itself ("game") or a development scene (--sandbox NAME).
class Sandbox {
 public:
  virtual ~Sandbox() = default;
  // Builds the scene. Returns false (after logging why) when it cannot be built.
  virtual bool Build(AppContext& context) = 0;
  // True when the scene has reached its natural end (a duel with a winner, a prop that died).
  virtual bool Finished() const { return false; }
  // Called once after the last frame: print the summary line, save what must be saved.
  virtual void Finish() {}
  // Exit code of a run that reached its end.
  virtual int ExitCode() const { return 0; }
  // The scene's own bot that plays the player with --autoplay, if it has one.
  virtual InputSource* AutoplayInput() { return nullptr; }
};

using SandboxFactory = std::function<std::unique_ptr<Sandbox>()>;

// Scene builders register themselves by name from the executable's sources.
class SandboxRegistry {
 public:
  static std::map<std::string, SandboxFactory>& All();
  struct Registrar {
    Registrar(const std::string& name, SandboxFactory factory) { All()[name] = std::move(factory); }
  };
};

}  // namespace engine

// crumbleduel: parses the command line, builds the requested scene and runs the frame loop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ContentTypes.h"
#include "engine/app/CommandLine.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/RunStats.h"
#include "engine/app/Sandbox.h"
#include "engine/app/StopSignal.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Font.h"
#include "engine/sdk/SdkServices.h"
#include "engine/storage/DataFolder.h"
#include "engine/window/OffscreenPresenter.h"
#include "engine/window/Window.h"
#include "engine/window/WindowInput.h"
#include "engine/window/WindowPresenter.h"

namespace {

// Exit code 2 means the run could not start as asked: bad arguments, a missing folder, an unknown
// scene, a bad script or bad SDK settings. Code 1 means that the work itself failed.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
// Headless frames all pass this fixed step, so simulated time does not depend on the speed of the
// machine.
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// A folder named on the command line that the system cannot even look up (a name too long for it)
// is as missing as one that is not there.
bool IsFolder(const std::filesystem::path& dir) {
  // This overload returns false on a lookup error where the one without an error code would throw.
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec);
}

// A folder given with --content wins, then a "content" folder in the working directory, then the
// default set at build time. The first and last are returned untested, so the caller has to check
// that the result exists.
std::filesystem::path ResolveContentRoot(const engine::CommandLine& cl) {
  if (!cl.contentDir.empty()) return cl.contentDir;
  if (IsFolder("content")) return std::filesystem::absolute("content");
  return CRUMBLE_DEFAULT_CONTENT_DIR;
}

// Prints one line per fault and a summary; exit 1 when anything is wrong.
int CheckContent(const std::filesystem::path& root) {
  if (!IsFolder(root)) {
    std::fprintf(stderr, "crumbleduel: content folder '%s' not found\n", root.string().c_str());
    return kExitUsage;
  }
  // The echo is off during the check so that logged messages do not mix with the report printed
  // below.
  engine::Log::SetEchoToStderr(false);
  engine::ContentCheck::Report report = engine::ContentCheck::Run(root);
  engine::Log::SetEchoToStderr(true);
  for (const std::string& line : report.errors) std::printf("%s\n", line.c_str());
  std::printf("content check: %d files, %zu faults in %s\n", report.files, report.errors.size(), root.string().c_str());
  return report.ok() ? 0 : kExitFailure;
}

// --frames takes precedence over --seconds. The small tolerance absorbs rounding in the summed
// frame times: with --seconds 2, an elapsed 1.9999999995 already counts as the end.
bool ReachedEnd(const engine::CommandLine& cl, const engine::FrameLoop& loop) {
  if (cl.frames) return loop.framesRun() >= *cl.frames;
  if (cl.seconds) return loop.unscaledElapsed() + 1e-9 >= *cl.seconds;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before any loading, so the wall time in the statistics lines includes start-up.
  const auto runStart = std::chrono::steady_clock::now();
  engine::StopSignal::Install();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = engine::CommandLine::Parse(args, error);
  if (!parsed) {
    std::fprintf(stderr, "crumbleduel: %s\n", error.c_str());
    return kExitUsage;
  }
  const engine::CommandLine& cl = *parsed;
  if (cl.help) {
    std::fputs(engine::CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (cl.verbose) engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
  if (!cl.logFile.empty() && !engine::Log::SetLogFile(cl.logFile)) {
    std::fprintf(stderr, "crumbleduel: cannot open log file '%s'\n", cl.logFile.c_str());
    return kExitUsage;
  }
  std::filesystem::path content = ResolveContentRoot(cl);
  if (!IsFolder(content)) {
    std::fprintf(stderr, "crumbleduel: content folder '%s' not found (use --content DIR)\n", content.string().c_str());
    return kExitUsage;
  }
  // Without --seed the general state still starts from a fixed value and repeats from run to run,
  // while the install state is drawn from entropy. --seed pins both.
  engine::Random::InitState(cl.seed.value_or(0x5eed));
  engine::Random::InitInstallState(cl.seed ? *cl.seed : engine::Random::EntropySeed());
  RegisterContentTypes();
  // The check ends the run before a window, scene or sound device exists. The resolved content
  // root has to exist even when another folder is named for checking.
  if (cl.checkContent) return CheckContent(cl.checkContentDir.empty() ? content : std::filesystem::path(cl.checkContentDir));

  std::string name = cl.sandbox.empty() ? "game" : cl.sandbox;
  auto& registry = engine::SandboxRegistry::All();
  // Looked up early so that a misspelt name fails before a window opens; the factory is not called
  // until the scene has its systems.
  auto factory = registry.find(name);
  if (factory == registry.end()) {
    std::string known;
    for (auto& [n, f] : registry) known += (known.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "crumbleduel: unknown scene '%s' (known: %s)\n", name.c_str(), known.c_str());
    return kExitUsage;
  }

  bool headless = cl.headless;
  // A window draws every frame; headless runs start GL only to save screenshots or recordings.
  engine::FrameCapture::Settings captureSettings{cl.screenshotFile, cl.screenshotAt, cl.recordDir, cl.recordFps};
  // Locals are destroyed in reverse order, so the window outlives the input and presenter made
  // from it, and the scene declared further down goes before all of them.
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::WindowInput> windowInput;
  std::unique_ptr<engine::WindowPresenter> windowPresenter;
  std::unique_ptr<engine::OffscreenPresenter> offscreen;
  if (!headless) {
    window = engine::Window::Open("Crumbleduel", engine::Window::kDefaultWidth, engine::Window::kDefaultHeight, error);
    if (window) windowPresenter = engine::WindowPresenter::Create(*window, captureSettings, error);
    // One test covers both failures: without a window no presenter is created, and the error text
    // comes from whichever step failed.
    if (!windowPresenter) {
      std::fprintf(stderr, "crumbleduel: %s; run with --headless to play without a window\n", error.c_str());
      return kExitFailure;
    }
    windowInput = std::make_unique<engine::WindowInput>(*window);
  }

  // Has to precede the SDK set-up below, which is given the data folder's path.
  if (!cl.dataDir.empty()) engine::DataFolder::SetOverride(cl.dataDir);
  std::unique_ptr<engine::ScriptedInputSource> script;
  if (!cl.inputScript.empty()) {
    script = engine::ScriptedInputSource::Load(cl.inputScript, error);
    if (!script) {
      std::fprintf(stderr, "crumbleduel: %s\n", error.c_str());
      return kExitUsage;
    }
  }

  engine::Scene scene;
  scene.EnsureSystem<engine::Assets>().SetRoot(content);
  engine::Font::SetFontFolder((std::filesystem::path(content) / "Fonts").string());
  // Sound clips load below the content root; only a windowed game opens a sound device, headless
  // runs mix nothing and advance sounds on the frame clock.
  auto& audio = scene.EnsureSystem<engine::AudioSystem>();
  audio.SetContentRoot(content);
  if (!headless) audio.OpenDevice();
  // The local advertisement, analytics and store simulators, configured by --sdk-settings.
  if (!engine::SdkServices::SetUp(scene, cl.sdkSettings, engine::DataFolder::Path(), cl.offline, headless, error)) {
    std::fprintf(stderr, "crumbleduel: %s\n", error.c_str());
    return kExitUsage;
  }
  if (windowInput) windowInput->AttachScreen(&scene.EnsureSystem<engine::Screen>());
  // Offscreen pictures are drawn at the screen the headless run lays out for.
  if (headless && (!cl.screenshotFile.empty() || !cl.recordDir.empty())) {
    const auto& screen = scene.EnsureSystem<engine::Screen>();
    offscreen = engine::OffscreenPresenter::Create(screen.width(), screen.height(), captureSettings, error);
    if (!offscreen) {
      std::fprintf(stderr, "crumbleduel: cannot render offscreen: %s\n", error.c_str());
      return kExitFailure;
    }
  }
  // At most one presenter exists, since one needs a window and the other a headless run. Both are
  // null in a headless run without pictures, and then presenter and capture are null too.
  engine::FramePresenter* presenter = windowPresenter ? static_cast<engine::FramePresenter*>(windowPresenter.get())
                                                      : offscreen.get();
  const engine::FrameCapture* capture = windowPresenter ? &windowPresenter->capture()
                                        : offscreen     ? &offscreen->capture()
                                                        : nullptr;
  if (offscreen) offscreen->AttachScene(scene);
  engine::AppContext context{scene, cl, content, cl.dataDir};
  auto sandbox = factory->second();
  // Build is given no error string, so a scene has to report its own reason, as the duel does
  // through the log.
  if (!sandbox->Build(context)) return kExitFailure;

  engine::FrameLoop loop(scene);
  // The pointer comes from the window, a script, or with --autoplay from the scene's bot.
  engine::InputSource* pointer = script.get();
  // A bot replaces a script when both are given; without a bot the script, or null, stays in
  // place.
  if (cl.autoplay) {
    if (engine::InputSource* bot = sandbox->AutoplayInput())
      pointer = bot;
    else
      engine::Log::Warning("crumbleduel: this scene has no autoplay bot; --autoplay ignored");
  }
  if (windowInput) windowInput->SetPointerSource(pointer);
  // In a windowed run the loop polls the window's input, which has been handed the script or bot.
  // A headless run polls the script or bot directly.
  loop.SetInputSource(windowInput ? static_cast<engine::InputSource*>(windowInput.get()) : pointer);
  loop.SetPresenter(presenter);
  // Started after the build so that loading time does not end up in the first frame's step.
  auto lastFrame = std::chrono::steady_clock::now();
  // With an interval of 5 the lines fall due at 5, 10 and 15 s. Adding the interval, instead of
  // restarting from the present, keeps a late line from shifting the later ones.
  double nextStats = cl.statsEvery.value_or(0.0);
  // Tested before each frame, so --frames 0 runs none.
  while (!ReachedEnd(cl, loop) && !sandbox->Finished() && !loop.QuitRequested() && !engine::StopSignal::Received()) {
    float dt = kHeadlessFrameTime;
    if (window) {  // a window runs on the wall clock
      auto now = std::chrono::steady_clock::now();
      // Two readings of the clock can be equal; the lower bound keeps the step above zero.
      dt = std::max(1e-4f, std::chrono::duration<float>(now - lastFrame).count());
      lastFrame = now;
    }
    loop.RunFrame(dt);
    if (cl.statsEvery && loop.unscaledElapsed() + 1e-9 >= nextStats) {
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
      engine::Log::Info(engine::RunStatsLine(scene, loop.unscaledElapsed(), wall));
      nextStats += *cl.statsEvery;
    }
    // A failed capture always ends the run, a finished one only when neither --frames nor
    // --seconds sets the length.
    if (capture && (capture->failed() || (capture->finished() && !cl.frames && !cl.seconds))) break;
    // A run without an end condition needs one when nobody can close a window.
    if (headless && !cl.frames && !cl.seconds && loop.framesRun() >= 60 * 60 * 10) break;
  }
  // Comes before the exit code is chosen, so a scene reports its result after a stop signal too.
  sandbox->Finish();
  if (engine::StopSignal::Received()) return engine::StopSignal::ExitCode();
  // A screenshot that was never taken makes the run fail, unless a recording was requested as
  // well. The message is only for a run that ended too early, not for a capture that failed.
  if (capture && (capture->failed() || (!cl.screenshotFile.empty() && !capture->finished() && cl.recordDir.empty()))) {
    if (!capture->failed()) std::fprintf(stderr, "crumbleduel: the run ended before the screenshot time\n");
    return kExitFailure;
  }
  return sandbox->ExitCode();
}

/*
 * Runs the assembled game frame by frame and checks its states, its stored records and its log.
 * The data folder is made before the game in each test, because building the game reads and writes
 * the stored settings, and it then also outlives the game. Tests that need to decide how a level
 * ends build a content folder whose levels report a scripted result through a process-wide script.
 * The last tests open the debug menu by its tap code and use its level picker.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FlowTestSupport.h"
#include "TempFolder.h"
#include "audio/SoundManager.h"
#include "audio/SoundWrapper.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Random.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "game/flow/ABTestParameters.h"
#include "game/flow/DebugMenuCustom.h"
#include "game/flow/GameSceneBuilder.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Main.h"
#include "game/flow/SaveData.h"
#include "game/match/LevelBase.h"
#include "services/DebugMenuBase.h"
#include "services/HiddenCommand.h"
#include "services/SystemService.h"
#include "ui/UIManager.h"
#include "utilities/ServiceLocator.h"

using Game::GameState;

namespace {

constexpr const char* kSaveKey = Game::SaveData::SAVE_DATA_KEY;
constexpr const char* kFrameworkKey = Orvane::HyperCasual::SystemService::saveDataStorageKey;

// The game in a scene of its own, run frame by frame.
struct Game_ {
  // The loop holds a reference to the scene, so the scene has to be declared first: members are
  // built in this order and destroyed in reverse.
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  engine::FrameLoop loop{*scene};
  Game::Main* main = nullptr;
  explicit Game_(const std::filesystem::path& content = flowtest::ContentDir()) {
    // The content root has to be set before Build, which creates the game from that content. Tests
    // check main for null before relying on it where a failed build would otherwise crash them.
    scene->EnsureSystem<engine::Assets>().SetRoot(content);
    main = Game::GameSceneBuilder::Build(*scene);
  }
  GameState State() const { return main->StateMachine()->CurrentState(); }
  // Runs frames until the state is reached (or the frame budget is spent).
  bool RunUntil(GameState s, int maxFrames = 2000) {
    // The state is checked before each frame, so a state already reached returns at once without
    // running anything. To see a state left and entered again, wait for another one in between.
    // The check after the loop covers a state reached in the very last frame.
    for (int i = 0; i < maxFrames; ++i) {
      if (State() == s) return true;
      loop.RunFrame(1.0f / 60.0f);
    }
    return State() == s;
  }
  Game::UIManager& UI() const { return *scene->FindObjectOfType<Game::UIManager>(); }
  Game::LevelManager& Levels() const { return *scene->FindObjectOfType<Game::LevelManager>(); }
};

// Needs a game to have been built on this folder first, because parse throws on text that is not
// JSON.
nlohmann::json Framework(const flowtest::DataDir& dir) { return nlohmann::json::parse(dir.Stored(kFrameworkKey)); }

TEST(Main, FirstRunStartsLoadingAtTheFirstPhysicsStepAndStoresBothRecords) {
  flowtest::DataDir dir;
  flowtest::LogRecorder log;
  const std::string before = "[Main] on before change state - current state: None, next state: Loading";
  const std::string enter = "[Main] change state - on enter: loading state";
  Game_ game;
  ASSERT_NE(game.main, nullptr);
  EXPECT_EQ(log.Count(before), 0);  // requested during creation, not performed
  EXPECT_EQ(game.State(), GameState::None);
  // Build leaves the change pending in the state machine. The state stays None until a physics
  // step carries it out, which takes more than one 1/60 s frame.
  EXPECT_EQ(game.main->StateMachine()->WillNextState(), GameState::Loading);
  game.loop.RunFrame(1.0f / 60.0f);  // shorter than a physics step: nothing happens yet
  EXPECT_EQ(game.State(), GameState::None);
  ASSERT_TRUE(game.RunUntil(GameState::Playing, 10));
  EXPECT_EQ(log.Count(before), 1);
  EXPECT_LT(log.IndexOf(before), log.IndexOf(enter));
  EXPECT_EQ(log.Count("[Main] change state - on enter: playing state"), 1);
  EXPECT_EQ(log.Count("[SaveDataModel] LevelIndex: 0, ClearedLevelNum: 0, SeMuted: True"), 1);
  EXPECT_EQ(game.Levels().CurrentLevel()->gameObject().name(), "Level_001");

  EXPECT_EQ(dir.Stored(kSaveKey), R"({"LevelIndex":0,"ClearedLevelNum":0,"SeMuted":true})");
  auto framework = Framework(dir);
  EXPECT_TRUE(framework["testGroupAssigned"].get<bool>());
  // The stored values reach up to slot 4, the last one with a test; slots 2 and 3 have none and
  // stay empty. A value is the test's prefix, an underscore and the chosen group. LevelTable has a
  // single group, so its value is certain, while BossColor is drawn from two and just its prefix
  // can be checked.
  ASSERT_EQ(framework["testGroupValues"].size(), 5u);
  EXPECT_EQ(framework["testGroupValues"][0], "LevelTable_LevelList_20230614_50_3");
  EXPECT_EQ(framework["testGroupValues"][2], "");
  EXPECT_EQ(framework["testGroupValues"][3], "");
  EXPECT_EQ(framework["testGroupValues"][4].get<std::string>().rfind("BossColor_", 0), 0u);
}

TEST(Main, ALaterRunReadsTheStoredGroupsInsteadOfDrawingNewOnes) {
  flowtest::DataDir dir;
  { Game_ first; }
  // Put groups in the record that a draw would rarely give all at once, then start again.
  auto framework = Framework(dir);
  // The groups differ from the table's defaults, Camera_Default and Blue, so reading them back
  // proves that they came from the record. The random state is set anew before the second start,
  // and the last check shows that this start did not rewrite the groups.
  framework["testGroupValues"] = {"LevelTable_LevelList_20230614_50_3", "CameraController_Camera_20230508_02", "", "",
                                  "BossColor_NoOverride"};
  dir.Store(kFrameworkKey, framework.dump());
  engine::Random::InitInstallState(99);
  Game_ second;
  ASSERT_NE(second.main, nullptr);
  auto* ab = Utilities::ServiceLocator::Resolve<Game::ABTestParameters>();
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab->CameraControllerName(), "Camera_20230508_02");
  EXPECT_EQ(ab->BossColor(), "NoOverride");
  // The pointers have different types, and the comparison converts the table to the interface on
  // the left. Equality therefore means that one object is registered under each of these
  // interfaces.
  EXPECT_EQ(Utilities::ServiceLocator::Resolve<Game::FighterSwitches>(), ab) << "the fighters read the same table";
  EXPECT_EQ(Utilities::ServiceLocator::Resolve<Game::LevelSwitches>(), ab) << "and so do the levels";
  EXPECT_EQ(Utilities::ServiceLocator::Resolve<Game::UISwitches>(), ab) << "and the screens";
  EXPECT_EQ(Framework(dir)["testGroupValues"], framework["testGroupValues"]);
}

TEST(Main, StoredProgressIsRepairedOrRecovered) {
  struct Case {
    const char* stored;
    const char* afterStart;
    const char* firstLevel;
  };
  // The first record lacks two fields: the cleared count is filled from the level index, giving 7,
  // and the mute flag becomes false, unlike the true of a new save. The second is not JSON and is
  // replaced by a new save. In the third the index stays 120 in storage, while the level played is
  // 120 mod 50 = 20, named Level_021.
  const Case cases[] = {
      {R"({"LevelIndex":7})", R"({"LevelIndex":7,"ClearedLevelNum":7,"SeMuted":false})", "Level_008"},
      {"this is not a save", R"({"LevelIndex":0,"ClearedLevelNum":0,"SeMuted":true})", "Level_001"},
      // A list shorter than the saved index: the level it wraps to is played.
      {R"({"LevelIndex":120,"ClearedLevelNum":130,"SeMuted":true})", R"({"LevelIndex":120,"ClearedLevelNum":130,"SeMuted":true})",
       "Level_021"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    flowtest::DataDir dir;
    // The record has to be in place before the game is built, and the recorder has to be listening
    // by then. The repaired record is expected right after the build, before a frame has run.
    dir.Store(kSaveKey, c.stored);
    flowtest::LogRecorder log;
    Game_ game;
    ASSERT_NE(game.main, nullptr);
    EXPECT_EQ(dir.Stored(kSaveKey), c.afterStart);
    ASSERT_TRUE(game.RunUntil(GameState::Playing, 10));
    EXPECT_EQ(game.Levels().CurrentLevel()->gameObject().name(), c.firstLevel);
    const bool unreadable = std::string(c.stored).front() != '{';
    EXPECT_EQ(log.Contains(std::string("'") + kSaveKey + "' is unreadable", engine::LogLevel::Error), unreadable);
    if (unreadable) {
      // The text that could not be read is kept unchanged under a second key, so replacing the
      // save loses nothing.
      EXPECT_EQ(dir.Stored(std::string(kSaveKey) + ".unreadable"), c.stored);
    }
  }
}

TEST(Main, JumpsSaveTheIndexAndReportOnlyALevelThatWasPlaying) {
  flowtest::DataDir dir;
  flowtest::LogRecorder log;
  // Counts the log lines that begin with the level-end report; rfind with position 0 matches at
  // the start of the line and nowhere else.
  auto levelEnds = [&] {
    int n = 0;
    for (auto& [level, m] : log.lines) n += m.rfind("LevelEnd: t=", 0) == 0;
    return n;
  };
  Game_ game;
  game.main->JumpLevel(7);  // before the first load, as the command line's --level does
  EXPECT_EQ(dir.Stored(kSaveKey), R"({"LevelIndex":7,"ClearedLevelNum":0,"SeMuted":true})");
  EXPECT_EQ(levelEnds(), 0);
  ASSERT_TRUE(game.RunUntil(GameState::Playing, 10));
  EXPECT_EQ(game.Levels().CurrentLevelIndex(), 7);
  EXPECT_EQ(game.Levels().CurrentLevel()->gameObject().name(), "Level_008");

  game.main->JumpLevel(103);  // the debug menu during play; the next load wraps it
  EXPECT_EQ(levelEnds(), 1);
  // The game is still in Playing right after the jump, so waiting for Playing directly would
  // return at once with the old level. Passing through Loading first makes sure the new one is in
  // place. 103 mod 50 = 3, which is Level_004, while the record keeps 103.
  EXPECT_TRUE(game.RunUntil(GameState::Loading, 10));
  ASSERT_TRUE(game.RunUntil(GameState::Playing, 10));
  EXPECT_EQ(game.Levels().CurrentLevel()->gameObject().name(), "Level_004");
  EXPECT_EQ(dir.Stored(kSaveKey), R"({"LevelIndex":103,"ClearedLevelNum":0,"SeMuted":true})");
}

TEST(Main, ToggleButtonsFlipTheSwitchesAndStoreThem) {
  flowtest::DataDir dir;
  flowtest::LogRecorder log;
  Game_ game;
  const std::string stored = dir.Stored(kSaveKey);
  auto* sounds = game.scene->FindObjectOfType<Orvane::SoundManager>();
  ASSERT_NE(sounds, nullptr);
  EXPECT_FALSE(game.UI().MutedEnabled());  // a new save is muted: the button shows sound off
  EXPECT_TRUE(sounds->Muted());
  // The button's flag and the sound manager's are opposites: the button reads true when sound is
  // on. The press changes the button, the sounds and the stored record together, and the second
  // press has to bring back exactly the text stored at the start.
  game.UI().OnPointerDownMutedToggleButton();
  EXPECT_EQ(dir.Stored(kSaveKey), R"({"LevelIndex":0,"ClearedLevelNum":0,"SeMuted":false})");
  EXPECT_TRUE(game.UI().MutedEnabled());
  EXPECT_FALSE(sounds->Muted());
  game.UI().OnPointerDownMutedToggleButton();
  EXPECT_EQ(dir.Stored(kSaveKey), stored);

  // Vibration starts switched on, and its switch is kept in the framework's record, not in the
  // game's save.
  EXPECT_TRUE(game.UI().VibrationEnabled());
  game.UI().OnPointerDownVibrationToggleButton();
  EXPECT_FALSE(game.UI().VibrationEnabled());
  EXPECT_EQ(log.Count("[Main] on clicked vibration toggle button: False"), 1);
  EXPECT_FALSE(Framework(dir)["vibrationEnabled"].get<bool>());
}

// ---- a whole cycle of levels, with a level whose result the test decides ----

enum class Outcome { None, Clear, Fail };

// Links a test with levels it cannot reach directly, since these are created from templates by the
// game. The test writes the next outcome, and each level that is initialised appends the attribute
// it was given, so the list is the history of loads.
struct ScriptedLog {
  Outcome next = Outcome::None;
  std::vector<Game::LevelAttribute> attributes;
};
ScriptedLog& Script() {
  static ScriptedLog s;
  return s;
}

// Reports the outcome the test asked for at the first physics step of play.
class ScriptedLevel : public Game::LevelBase {
 public:
  engine::Sequence InitLevel(Game::LevelAttribute attribute, Game::UIManager*, const Game::CharacterColoringPresetAsset*) override {
    // Records the attribute at initialisation, before play starts, so a load is counted even if
    // its level never gets a result. The co_return below is what makes this body a coroutine, as
    // the returned sequence requires.
    Script().attributes.push_back(attribute);
    co_return;
  }
  // The game draws one name for each enemy, so this count is what gives the recorded attributes
  // two names.
  int EnemyCount() const override { return 2; }
  bool IsCleared() const override { return _cleared; }
  bool IsFailed() const override { return _failed; }
  bool IsNeededRestart() const override { return false; }
  void StartLevel() override { _started = true; }
  void RestartLevel() override {}
  void ContinueLevel() override {}
  void ManualUpdate(Game::GameStateMachine&, Game::InputController&) override {}
  void ManualFixedUpdate(Game::GameStateMachine&, Game::InputController&) override {
    // Nothing is decided before StartLevel, and a result once set is final: later changes of the
    // script no longer reach this level. With None both flags stay false and the level goes on, so
    // a test can let time pass during play.
    if (!_started || _cleared || _failed) return;
    _cleared = Script().next == Outcome::Clear;
    _failed = Script().next == Outcome::Fail;
  }
  void ManualLateUpdate(Game::GameStateMachine&, Game::InputController&) override {}

 private:
  bool _started = false, _cleared = false, _failed = false;
};

// A content folder with the real service templates and screens and a three-level list of
// scripted levels.
struct ScriptedContent {
  TestSupport::TempFolder temp{"scripted"};
  std::filesystem::path root = temp.path();
  ScriptedContent() {
    namespace fs = std::filesystem;
    // The templates written below name this type as text, so it has to be registered before the
    // game loads them.
    engine::RegisterType<ScriptedLevel>("Test::ScriptedLevel");
    fs::create_directories(root / "LevelList");
    fs::create_directories(root / "Levels");
    fs::copy(flowtest::ContentDir() / "Orvane", root / "Orvane", fs::copy_options::recursive);
    fs::copy(flowtest::ContentDir() / "Names", root / "Names", fs::copy_options::recursive);
    fs::create_directories(root / "Participants");
    fs::copy(flowtest::ContentDir() / "Participants" / "Colorings", root / "Participants" / "Colorings", fs::copy_options::recursive);
    fs::copy(flowtest::ContentDir() / "UI", root / "UI", fs::copy_options::recursive);
    // The list is stored under the default list's name, so the game picks it up with no further
    // setup. T2 and T3 give no rate of their own. The list holds one boss colouring and one empty
    // sky slot.
    std::ofstream(root / "LevelList" / "LevelList_20230614_50_3.json")
        << R"({"ContainsBossLevel": true, "OverrideSkyboxMaterials": [""], "BossColorings": ["Red"],
              "LevelDataList": [{"Level": "T1", "ReinforceRate": 1.5}, {"Level": "T2"}, {"Level": "T3"}]})";
    for (const char* n : {"T1", "T2", "T3"})
      std::ofstream(root / "Levels" / (std::string(n) + ".json"))
          << R"({"name": ")" << n << R"(", "components": [{"type": "Test::ScriptedLevel"}]})";
    // The script is static and outlives a test, so it is reset here. Otherwise the outcome and
    // attributes of an earlier test would still be there when the next game starts.
    Script() = {};
  }
};

TEST(Main, ClearsAdvanceAndWrapWhileFailuresReplayWithStrongerWeapons) {
  flowtest::DataDir dir;
  ScriptedContent content;
  flowtest::LogRecorder log;
  Game_ game(content.root);
  ASSERT_NE(game.main, nullptr);
  auto& attrs = Script().attributes;
  // Plays one attempt; returns the frames the result took to lead to the next load.
  auto play = [&](Outcome outcome) {
    // The outcome is withdrawn before the next level plays. A result is taken at the first physics
    // step of play, so a leftover Clear could end the new level before RunUntil had seen it in
    // Playing, and the attempts would no longer match the calls.
    Script().next = Outcome::None;
    EXPECT_TRUE(game.RunUntil(GameState::Playing));
    Script().next = outcome;
    GameState result = outcome == Outcome::Clear ? GameState::Completed : GameState::Failed;
    EXPECT_TRUE(game.RunUntil(result, 20));
    // Counting starts when the result state is reached, so the figure covers the display of the
    // result alone and not the play before it.
    const auto start = game.loop.framesRun();
    EXPECT_TRUE(game.RunUntil(GameState::Loading, 400));  // result display, then the next load
    return game.loop.framesRun() - start;
  };
  auto* sound = game.scene->FindObjectOfType<Game::SoundWrapper>();
  ASSERT_NE(sound, nullptr);

  // The failed result shows for its wait and its stay, the cleared one likewise (the layout's
  // values; 60 frames a second).
  const Game::UIManager& ui = game.UI();
  // The frames are compared with the two durations in seconds times 60. The margin of 3 allows for
  // waits that end on a frame or physics step boundary.
  EXPECT_NEAR(play(Outcome::Fail), 60.0f * (ui._showLeveResultWaitInterval + ui._keepFailedLevelDuration), 3);
  EXPECT_EQ(dir.Stored(kSaveKey), R"({"LevelIndex":0,"ClearedLevelNum":0,"SeMuted":true})");
  play(Outcome::Fail);
  // Negative infinity means the sound has not been played: two failures leave it silent, and the
  // first clear gives it a real time.
  EXPECT_EQ(sound->Find(Game::Constants::SoundNames::LevelComplete)->LastPlayedTime(), engine::Mathf::NegativeInfinity);
  EXPECT_NEAR(play(Outcome::Clear), 60.0f * (ui._showLeveResultWaitInterval + ui._keepCompletedLevelDuration), 3);
  EXPECT_GT(sound->Find(Game::Constants::SoundNames::LevelComplete)->LastPlayedTime(), 0.0f);
  EXPECT_EQ(dir.Stored(kSaveKey), R"({"LevelIndex":1,"ClearedLevelNum":1,"SeMuted":true})");
  play(Outcome::Clear);
  play(Outcome::Clear);  // past the last level: back to the first, the count goes on
  EXPECT_EQ(dir.Stored(kSaveKey), R"({"LevelIndex":0,"ClearedLevelNum":3,"SeMuted":true})");
  // The fifth result leads to a sixth load. Waiting for Playing makes sure that this level has
  // been initialised and has recorded its attribute before the list is counted.
  ASSERT_TRUE(game.RunUntil(GameState::Playing));

  ASSERT_EQ(attrs.size(), 6u);
  // Two failures raise the multiplier to 1.4 and then 1.8 on the same level; the clear at 1.8
  // resets it for the next one. The indices show the three clears going from 0 to 1 to 2 and back
  // to 0.
  const float multipliers[] = {1.0f, 1.4f, 1.8f, 1.0f, 1.0f, 1.0f};
  const int indices[] = {0, 0, 0, 1, 2, 0};
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    EXPECT_EQ(attrs[i].PlayerWeaponDamageMultiplier, multipliers[i]) << i;
    EXPECT_EQ(attrs[i].CurrentLevelIndex, indices[i]) << i;
    EXPECT_EQ(attrs[i].EnemyNames.size(), 2u) << i;
  }
  EXPECT_FLOAT_EQ(attrs[0].EnemyReinforceRate, 1.5f);
  EXPECT_EQ(log.Count("[Main.FailedLevelSequence]"), 2);
  EXPECT_EQ(log.Count("[Main] change state - on enter: completed state"), 3);
  // All of it took less than the 30 s interstitial pacing: no advertisement was asked for.
  EXPECT_EQ(Framework(dir)["interstitialCount"].get<int>(), 0);
  EXPECT_FALSE(game.main->InterstitialIntervalTimer()->IsCompleted());
  for (auto& [level, line] : log.lines) EXPECT_LT(level, engine::LogLevel::Error) << line;
}

TEST(Main, TheClearedCountStopsAtTheTopOfItsRange) {
  flowtest::DataDir dir;
  ScriptedContent content;
  // 2147483647 is the largest 32-bit signed value, so adding one would overflow. The clear leaves
  // the count there, while the level index still moves on from 1 to 2.
  dir.Store(kSaveKey, R"({"LevelIndex":1,"ClearedLevelNum":2147483647,"SeMuted":true})");
  Game_ game(content.root);
  ASSERT_NE(game.main, nullptr);
  ASSERT_TRUE(game.RunUntil(GameState::Playing));
  Script().next = Outcome::Clear;
  ASSERT_TRUE(game.RunUntil(GameState::Completed, 20));
  ASSERT_TRUE(game.RunUntil(GameState::Loading, 400));
  EXPECT_EQ(dir.Stored(kSaveKey), R"({"LevelIndex":2,"ClearedLevelNum":2147483647,"SeMuted":true})");
}

TEST(Main, ALevelEndAfterThirtySecondsOffersAnInterstitial) {
  flowtest::DataDir dir;
  ScriptedContent content;
  Game_ game(content.root);
  ASSERT_TRUE(game.RunUntil(GameState::Playing));
  // 31 seconds of frames, one more than the pacing needs. The script still says None, so the level
  // keeps playing while the timer runs out, and the clear below is the first level end after that.
  flowtest::RunFrames(game.loop, 60 * 31);
  EXPECT_TRUE(game.main->InterstitialIntervalTimer()->IsCompleted());
  Script().next = Outcome::Clear;
  ASSERT_TRUE(game.RunUntil(GameState::Completed, 20));
  // The budget is a full minute of frames instead of the 400 used elsewhere, because the offer of
  // an advertisement comes between the result and the next load.
  ASSERT_TRUE(game.RunUntil(GameState::Loading, 60 * 60));
  EXPECT_EQ(Framework(dir)["interstitialCount"].get<int>(), 1);
  // The pacing starts again only when an advertisement was really shown; otherwise the next
  // level end tries again.
  auto* hub = game.scene->FindObjectOfType<Orvane::HyperCasual::SystemService>();
  // Checks both directions: a running timer has to go with a shown advertisement, and a finished
  // one with none. The test therefore holds whichever way the offer ends.
  EXPECT_EQ(!game.main->InterstitialIntervalTimer()->IsCompleted(), hub->LastAdShown());
}

}  // namespace

namespace {

// Enters the tap code: bottom-left, centre, top-right, top-left on a 1080 x 2340 screen.
Game::DebugMenuCustom* OpenDebugMenu(Game_& game) {
  auto* tapCode = game.scene->FindObjectOfType<Orvane::HyperCasual::HiddenCommand>();
  EXPECT_NE(tapCode, nullptr);
  if (!tapCode) return nullptr;
  // Each tap is a press followed by a release at the same point, and the order of the four points
  // is part of the code. The origin is at the bottom-left, so y = 100 is near the lower edge and
  // 2300 near the top.
  for (auto [x, y] : {std::pair{100.0f, 100.0f}, {540.0f, 1170.0f}, {1000.0f, 2300.0f}, {100.0f, 2300.0f}}) {
    tapCode->ProcessPointer(true, x, y, 1080, 2340);
    tapCode->ProcessPointer(false, x, y, 1080, 2340);
  }
  return game.scene->FindObjectOfType<Game::DebugMenuCustom>();
}

TEST(DebugMenu, TheTapCodeOpensTheLevelPickerWhichJumpsToTheChosenLevel) {
  flowtest::DataDir dir;
  flowtest::LogRecorder log;
  Game_ game;
  ASSERT_TRUE(game.RunUntil(GameState::Playing, 30));
  auto* menu = OpenDebugMenu(game);
  ASSERT_NE(menu, nullptr) << "the tap code opens the game's menu";
  ASSERT_TRUE(menu->_levelsDropDown);
  ASSERT_EQ(menu->_levelsDropDown->options().size(), 50u);
  // The picker's labels count from zero like the level index, while level names count from one.
  // Choosing entry 12 therefore loads Level_013.
  EXPECT_EQ(menu->_levelsDropDown->options()[12], "Level: 12");
  menu->_levelsDropDown->SetValue(12);
  menu->_loadLevelButton->onClick.Invoke();
  EXPECT_TRUE(game.RunUntil(GameState::Loading, 10));
  ASSERT_TRUE(game.RunUntil(GameState::Playing, 10));
  EXPECT_EQ(game.Levels().CurrentLevel()->gameObject().name(), "Level_013");
}

// The picker's open list draws inside the menu's canvas because the menu turns the list
// canvas's sorting override off every frame; without that step it draws over a canvas that
// sits above the menu.
TEST(DebugMenu, ThePickersListDrawsInsideTheMenuWhileTheMenuRuns) {
  flowtest::DataDir dir;
  Game_ game;
  ASSERT_TRUE(game.RunUntil(GameState::Playing, 30));
  auto* menu = OpenDebugMenu(game);
  ASSERT_NE(menu, nullptr);
  engine::ui::Dropdown* picker = menu->_levelsDropDown.Get();
  ASSERT_NE(picker, nullptr);
  // A canvas between the menu's sorting order and the list's.
  engine::GameObject& between = game.scene->CreateGameObject("Between");
  // The order lies above the menu and, as asserted next, below the list's own. This gap is what
  // makes it matter whether the list uses the menu's layer or its own.
  between.AddComponent<engine::ui::Canvas>().sortingOrder = Orvane::HyperCasual::DebugMenuBase::kSortingOrder + 1000;
  ASSERT_LT(Orvane::HyperCasual::DebugMenuBase::kSortingOrder + 1000, engine::ui::Dropdown::kListSortingOrder);

  auto& overlay = game.scene->EnsureSystem<engine::Overlay>();
  // Counts the list's background in one overlay layer: a quad without a texture in the picker's
  // list colour. Counting in both layers shows where the list was drawn as well as where it was
  // not.
  auto listQuads = [&](int layer) {
    int n = 0;
    for (const engine::OverlayQuad& q : overlay.Layer(layer).quads())
      n += !q.texture && q.color.r == picker->listColor.r && q.color.g == picker->listColor.g &&
           q.color.b == picker->listColor.b;
    return n;
  };
  picker->Show();
  engine::ui::Canvas* listCanvas = picker->listObject()->GetComponent<engine::ui::Canvas>();
  ASSERT_NE(listCanvas, nullptr);
  // Set by hand so that the check after the frame proves the menu cleared it, whatever value the
  // list was created with.
  listCanvas->overrideSorting = true;  // as the list comes, over everything
  flowtest::RunFrames(game.loop, 1);
  EXPECT_FALSE(listCanvas->overrideSorting);
  EXPECT_EQ(listQuads(Orvane::HyperCasual::DebugMenuBase::kSortingOrder), 1);
  EXPECT_EQ(listQuads(engine::ui::Dropdown::kListSortingOrder), 0);

  // Without the menu's step the list keeps its override and goes over the canvas in between.
  menu->SetEnabled(false);
  // The earlier frame cleared the flag, so it has to be set again for the disabled menu to leave
  // it alone. The list must still be open afterwards; otherwise the zero in the menu's layer would
  // prove nothing.
  listCanvas->overrideSorting = true;
  flowtest::RunFrames(game.loop, 1);
  ASSERT_TRUE(picker->IsExpanded());
  EXPECT_EQ(listQuads(Orvane::HyperCasual::DebugMenuBase::kSortingOrder), 0);
  EXPECT_EQ(listQuads(engine::ui::Dropdown::kListSortingOrder), 1);
}

}  // namespace

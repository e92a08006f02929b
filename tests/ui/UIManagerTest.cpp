#include <gtest/gtest.h>

#include <memory>

#include "UITestGame.h"
#include "engine/render/Material.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/ABTestParameters.h"
#include "ui/LevelResultUIAnimation.h"
#include "ui/UIContinueLevelPanel.h"
#include "ui/UILevelProgress.h"
#include "ui/UIToggleButton.h"
#include "utilities/InputController.h"

namespace {

using uitest::UIScene;

bool Active(const UIScene& s, const char* path) { return s.Find(path).activeInHierarchy(); }

TEST(UIManager, TheLayoutWiresEveryPiece) {
  UIScene s;
  ASSERT_NE(s.ui, nullptr);
  EXPECT_NE(s.ui->Canvas(), nullptr);
  EXPECT_NE(s.ui->ContinueLevelPanel(), nullptr);
  EXPECT_NE(s.ui->VibrationToggleButton(), nullptr);
  EXPECT_NE(s.ui->MutedToggleButton(), nullptr);
  EXPECT_NE(s.ui->LevelProgress(), nullptr);
  EXPECT_NE(s.ui->_completedLevelAnimation.Get(), nullptr);
  EXPECT_NE(s.ui->_failedLevelAnimation.Get(), nullptr);
  EXPECT_NE(s.ui->_playerAnnotationImage.Get(), nullptr);
  EXPECT_NE(s.ui->_levelStartPromptObj.Get(), nullptr);
}

// The strip shows only for a level list with boss levels; the caption is never shown, though
// its text follows every level.
TEST(UIManager, StripShowsWithBossLevelsAndTheCaptionStaysHidden) {
  for (bool bossLevels : {true, false}) {
    UIScene s;
    s.ui->ManualStart(bossLevels);
    s.ui->Initialize(6, 1, false);
    s.Frame();
    EXPECT_EQ(Active(s, "LevelProgress/Strip"), bossLevels);
    EXPECT_FALSE(Active(s, "LevelProgress/LevelNumber"));
    EXPECT_EQ(s.Find("LevelProgress/LevelNumber").GetComponent<engine::ui::Text>()->text, "Level 7");
  }
}

TEST(UIManager, ExactlyTheLevelsSlotIsLit) {
  struct Case {
    int progressIndex;
    bool boss;
    const char* lit;  // slot paths below the strip, or nothing
  };
  const Case cases[] = {
      {0, false, "Slot1"}, {3, false, "Slot4"}, {4, true, "Boss"},
      {7, false, nullptr},  // past the last normal slot: none lights
  };
  UIScene s;
  s.ui->ManualStart(true);
  for (const Case& c : cases) {
    s.ui->Initialize(c.progressIndex, c.progressIndex, c.boss);
    for (const char* slot : {"Slot1", "Slot2", "Slot3", "Slot4", "Boss"}) {
      const std::string path = std::string("LevelProgress/Strip/") + slot + "/Lit";
      const bool expected = c.lit && std::string(c.lit) == slot;
      EXPECT_EQ(s.Find(path.c_str()).activeSelf(), expected) << "index " << c.progressIndex << ", " << slot;
    }
  }
}

// Pressed through the real pointer path: the layout binds each button's pointer down to the
// manager, so a toggle acts before the finger lifts, and once.
TEST(UIManager, TogglesActOnPointerDown) {
  UIScene s;
  s.ui->ManualStart(true);
  int muted = 0, vibration = 0;
  s.ui->OnClickedMutedToggleButton += [&] { ++muted; };
  s.ui->OnClickedVibrationToggleButton += [&] { ++vibration; };
  s.Frame();  // lays the controls out
  const engine::Vector2 sound = s.Centre("Toggles/SoundToggle");
  s.Press(sound);
  EXPECT_EQ(muted, 1);
  s.Frames(10);
  s.Release(sound);
  EXPECT_EQ(muted, 1);
  EXPECT_EQ(vibration, 0);
  s.Press(s.Centre("Toggles/VibrationToggle"));
  EXPECT_EQ(vibration, 1);
}

// A tap on a toggle is the toggle's: the game's pointer reading (which starts the fight and
// steers the fighter) does not see it, while a touch of the arena goes through.
TEST(UIManager, APressOnAControlIsNotATouchOfTheArena) {
  UIScene s;
  s.ui->ManualStart(true);
  Game::InputController input(*s.scene);
  s.Frame();
  int muted = 0;
  s.ui->OnClickedMutedToggleButton += [&] { ++muted; };
  s.Press(s.Centre("Toggles/SoundToggle"));
  input.ManualFixedUpdate();
  EXPECT_EQ(muted, 1);
  EXPECT_FALSE(input.IsDown());
  s.Release(s.Centre("Toggles/SoundToggle"));
  input.ManualFixedUpdate();
  s.Press({270, 480});
  input.ManualFixedUpdate();
  EXPECT_TRUE(input.IsDown());
  EXPECT_EQ(muted, 1);
}

TEST(UIManager, TogglesShowTheirOnAndOffSprites) {
  UIScene s;
  Game::UIToggleButton& sound = *s.ui->MutedToggleButton();
  const auto* image = s.Find("Toggles/SoundToggle").GetComponent<engine::ui::Image>();
  ASSERT_NE(sound._onTexture, nullptr);
  ASSERT_NE(sound._offTexture, nullptr);
  EXPECT_NE(sound._onTexture, sound._offTexture);
  s.ui->SetMutedEnabled(true);
  EXPECT_EQ(image->sprite, sound._onTexture);
  EXPECT_TRUE(s.ui->MutedEnabled());
  s.ui->SetMutedEnabled(false);
  EXPECT_EQ(image->sprite, sound._offTexture);
  EXPECT_FALSE(s.ui->MutedEnabled());
}

// Holding the continue button reports one press; letting go and pressing again a second.
TEST(UIManager, AHeldContinueButtonReportsOnePress) {
  UIScene s;
  s.ui->ManualStart(true);
  s.ui->ShowContinueLevelOverlay();
  int reports = 0;
  auto frame = [&] {
    s.Frame();
    s.ui->ManualUpdate();
    reports += s.ui->IsClickedContinueLevelButton();
  };
  frame();
  const engine::Vector2 button = s.Centre("ContinuePanel/Overlay/ContinueButton");
  s.pointer.next.push_back({engine::PointerEvent::Kind::Down, button, 0});
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(reports, 1);
  s.pointer.next.push_back({engine::PointerEvent::Kind::Up, button, 0});
  frame();
  s.pointer.next.push_back({engine::PointerEvent::Kind::Down, button, 0});
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(reports, 2);
  // The retry button's watcher starts over at every level's set-up.
  s.ui->OnPointerDownRetryLevelButton();
  s.ui->ManualUpdate();
  EXPECT_TRUE(s.ui->IsClickedRetryLevelButton());
  s.ui->Initialize(0, 0, false);
  EXPECT_FALSE(s.ui->IsClickedRetryLevelButton());
}

// The gauge's material is the panel's own copy; the layout's stays untouched.
TEST(UIManager, ContinueGaugeWritesItsOwnMaterial) {
  UIScene s;
  auto* ring = s.Find("ContinuePanel/Overlay/Ring").GetComponent<engine::ui::Image>();
  std::shared_ptr<engine::Material> authored = ring->material;
  ASSERT_NE(authored, nullptr);
  s.ui->ManualStart(true);
  ASSERT_NE(ring->material, authored);
  EXPECT_EQ(ring->material.get(), s.ui->ContinueLevelPanel()->GageMaterial());
  s.ui->SetWaitCompleteLevelRate(0.4f);
  EXPECT_FLOAT_EQ(ring->material->GetFloat("_GageRate"), 0.4f);
  EXPECT_FLOAT_EQ(authored->GetFloat("_GageRate", -1.0f), 0.0f);
  EXPECT_FALSE(s.ui->ContinueLevelPanel()->IsShown());
  s.ui->ShowContinueLevelOverlay();
  EXPECT_TRUE(s.ui->ContinueLevelPanel()->IsShown());
  s.ui->HideContinueLevelOverlay();
  EXPECT_FALSE(s.ui->ContinueLevelPanel()->IsShown());
}

TEST(UIManager, MarkerFollowsThePlayerAcrossAndHidesBesideNamePlates) {
  {
    UIScene s;
    s.ui->ManualStart(true);
    s.Frame();
    auto* rect = s.Find("PlayerMarker").GetComponent<engine::ui::RectTransform>();
    const float y = rect->position().y;
    s.ui->SetPlayerAnnotationPosition({123.0f, 800.0f, 5.0f});
    s.Frame();
    EXPECT_NEAR(rect->position().x, 123.0f, 0.01f);
    EXPECT_NEAR(rect->position().y, y, 0.01f);
    EXPECT_TRUE(Active(s, "PlayerMarker"));
  }
  UIScene s;
  auto ab = std::make_shared<Game::ABTestParameters>();
  ab->SetParticipantNames(true);
  Game::ABTestParameters::Register(ab, true);
  s.ui->ManualStart(true);
  EXPECT_FALSE(Active(s, "PlayerMarker"));
  s.ui->Initialize(1, 1, false);
  EXPECT_FALSE(Active(s, "PlayerMarker"));
}

TEST(UIManager, StartPromptShowsAndHides) {
  UIScene s;
  s.ui->ShowLevelStartPrompt();
  EXPECT_TRUE(s.ui->LevelStartPromptVisible());
  s.ui->HideLevelStartPrompt();
  EXPECT_FALSE(s.ui->LevelStartPromptVisible());
}

// With the default waits a cleared result takes 0.5 + 2.5 s and a failed one 0.5 + 2 s; the
// cleared banner's start is announced (the level-complete sound hangs on it).
TEST(UIManager, ResultSequencesWaitAndShowTheirBanner) {
  struct Case {
    bool cleared;
    float total;
  };
  for (const Case c : {Case{true, 3.0f}, Case{false, 2.5f}}) {
    UIScene s;
    s.ui->_showLeveResultWaitInterval = 0.5f;
    s.ui->_keepCompletedLevelDuration = 2.5f;
    s.ui->_keepFailedLevelDuration = 2.0f;
    s.ui->ManualStart(true);
    s.ui->Initialize(0, 0, false);
    int begun = 0;
    s.ui->OnBeginShowLevelComplete += [&] { ++begun; };
    auto* banner = (c.cleared ? s.ui->_completedLevelAnimation : s.ui->_failedLevelAnimation).Get()->levelCompleteImg.Get();
    auto* other = (c.cleared ? s.ui->_failedLevelAnimation : s.ui->_completedLevelAnimation).Get()->levelCompleteImg.Get();
    EXPECT_FALSE(banner->enabled());
    engine::SequenceHandle h = engine::StartSequence(*s.ui, c.cleared ? s.ui->CompletedLevel() : s.ui->FailedLevel());
    s.Run(0.45f);
    EXPECT_FALSE(banner->enabled());
    EXPECT_EQ(begun, 0);
    s.Run(0.1f);
    EXPECT_TRUE(banner->enabled());
    EXPECT_FALSE(other->enabled());
    EXPECT_EQ(begun, c.cleared ? 1 : 0);
    EXPECT_FALSE(s.Find("PlayerMarker").activeSelf());  // it would point at where the player fell
    s.Run(c.total - 0.6f);
    EXPECT_TRUE(h.IsRunning());
    s.Run(0.1f);
    EXPECT_TRUE(h.Completed());
    // The next level's set-up puts the banner away and brings the marker back.
    s.ui->Initialize(1, 1, false);
    EXPECT_FALSE(banner->enabled());
    EXPECT_TRUE(s.Find("PlayerMarker").activeSelf());
  }
}

}  // namespace

/*
 * Registers the UI components under string names, together with the members that layout data may
 * set or bind by name. Each RegisterType call opens a chain: Field ties a name to a member, Reader
 * supplies custom reading code, and Method makes a function callable by name. The names are plain
 * strings, so the compiler does not notice when one stops matching the data. Members left out of a
 * chain are run-time state or are reached from code.
 */
#include "ui/UITypes.h"

#include "engine/assets/FieldCodec.h"
#include "engine/content/UiTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/CanvasGroupFader.h"
#include "ui/LevelResultUIAnimation.h"
#include "ui/SliderValueVisibility.h"
#include "ui/TutorialIconController.h"
#include "ui/UIContinueLevelPanel.h"
#include "ui/UILevelProgress.h"
#include "ui/UIManager.h"
#include "ui/UIPanelFader.h"
#include "ui/UIRewardLevelContinueButton.h"
#include "ui/UIToggleButton.h"

namespace Game {

// Has to run before any layout that uses these type names is read.
void RegisterUITypes() {
  using engine::RegisterType;
  // The engine's UI types are registered along with the game's, whose fields refer to images,
  // buttons, texts and the like.
  engine::RegisterUiTypes();
  // The references and timings are fields, and the six pointer handlers are methods so that the
  // layout can bind controls to them. A new handler needs a line here as well as its declaration.
  // The three click and result events are not registered, so their listeners are attached in code.
  RegisterType<UIManager>("Game::UIManager")
      .Field("_canvas", &UIManager::_canvas)
      .Field("_completedLevelAnimation", &UIManager::_completedLevelAnimation)
      .Field("_failedLevelAnimation", &UIManager::_failedLevelAnimation)
      .Field("_playerAnnotationImage", &UIManager::_playerAnnotationImage)
      .Field("_levelStartPromptObj", &UIManager::_levelStartPromptObj)
      .Field("_uiContinueLevelPanel", &UIManager::_uiContinueLevelPanel)
      .Field("_uiVibrationToggleButton", &UIManager::_uiVibrationToggleButton)
      .Field("_uiMutedToggleButton", &UIManager::_uiMutedToggleButton)
      .Field("_uiLevelProgress", &UIManager::_uiLevelProgress)
      .Field("_showLeveResultWaitInterval", &UIManager::_showLeveResultWaitInterval)
      .Field("_keepCompletedLevelDuration", &UIManager::_keepCompletedLevelDuration)
      .Field("_keepFailedLevelDuration", &UIManager::_keepFailedLevelDuration)
      .Method("OnPointerDownRewardContinueLevelButton", &UIManager::OnPointerDownRewardContinueLevelButton)
      .Method("OnPointerUpRewardContinueLevelButton", &UIManager::OnPointerUpRewardContinueLevelButton)
      .Method("OnPointerDownRetryLevelButton", &UIManager::OnPointerDownRetryLevelButton)
      .Method("OnPointerUpRetryLevelButton", &UIManager::OnPointerUpRetryLevelButton)
      .Method("OnPointerDownVibrationToggleButton", &UIManager::OnPointerDownVibrationToggleButton)
      .Method("OnPointerDownMutedToggleButton", &UIManager::OnPointerDownMutedToggleButton);
  // The order of _normalLevelActiveImageObjects in the data matters: an entry's position is the
  // index that ActiveNormalLevel lights. No methods are listed, as UIManager drives the strip
  // directly.
  RegisterType<UILevelProgress>("Game::UILevelProgress")
      .Field("_levelNumberText", &UILevelProgress::_levelNumberText)
      .Field("_progressGaugeObj", &UILevelProgress::_progressGaugeObj)
      .Field("_normalLevelActiveImageObjects", &UILevelProgress::_normalLevelActiveImageObjects)
      .Field("_bossLevelActiveImageObj", &UILevelProgress::_bossLevelActiveImageObj);
  // Show and Hide can be bound by name. ManualStart and the rate setter are left out; UIManager
  // calls them.
  RegisterType<UIContinueLevelPanel>("Game::UIContinueLevelPanel")
      .Field("_rewardContinueLevelOverlayObj", &UIContinueLevelPanel::_rewardContinueLevelOverlayObj)
      .Field("_rewardContinueLevelGageImage", &UIContinueLevelPanel::_rewardContinueLevelGageImage)
      .Method("Show", &UIContinueLevelPanel::Show)
      .Method("Hide", &UIContinueLevelPanel::Hide);
  // The two sprites are shared texture pointers, read through custom readers instead of plain
  // fields. _isEnabled is not registered, so a toggle starts as off until SetEnabled is called.
  RegisterType<UIToggleButton>("Game::UIToggleButton")
      .Field("_button", &UIToggleButton::_button)
      .Reader("_onTexture", [](UIToggleButton& b, const engine::Json& v, engine::ReadContext& ctx) {
        // The reader passes the component, the JSON value and the texture member to fill; the
        // "off" reader differs only in that member, so keep the two in step.
        return engine::ReadSprite(b, v, b._onTexture, ctx);
      })
      .Reader("_offTexture", [](UIToggleButton& b, const engine::Json& v, engine::ReadContext& ctx) {
        return engine::ReadSprite(b, v, b._offTexture, ctx);
      });
  // OnClicked is not exposed to the layout; code subscribes to it.
  RegisterType<UIRewardLevelContinueButton>("Game::UIRewardLevelContinueButton")
      .Field("_button", &UIRewardLevelContinueButton::_button);
  // startTime is public but left out on purpose of idling: its initial infinity keeps the banner
  // still until BeginAnimation runs.
  RegisterType<LevelResultUIAnimation>("Game::LevelResultUIAnimation")
      .Field("levelCompleteImg", &LevelResultUIAnimation::levelCompleteImg)
      .Field("baseScale", &LevelResultUIAnimation::baseScale)
      .Field("targetScale", &LevelResultUIAnimation::targetScale)
      .Field("scaleInEdgeIn", &LevelResultUIAnimation::scaleInEdgeIn)
      .Field("scaleInEdgeOut", &LevelResultUIAnimation::scaleInEdgeOut)
      .Field("scaleOutEdgeIn", &LevelResultUIAnimation::scaleOutEdgeIn)
      .Field("scaleOutEdgeOut", &LevelResultUIAnimation::scaleOutEdgeOut)
      .Method("Init", &LevelResultUIAnimation::Init)
      .Method("BeginAnimation", &LevelResultUIAnimation::BeginAnimation);
  // Both callbacks are registered as fields, so the data can name their listeners. The coroutine
  // fades are not listed, since they return a Sequence that the caller has to wait for.
  RegisterType<CanvasGroupFader>("Game::CanvasGroupFader")
      .Field("_canvasGroup", &CanvasGroupFader::_canvasGroup)
      .Field("_fadeInDuration", &CanvasGroupFader::_fadeInDuration)
      .Field("_fadeInEase", &CanvasGroupFader::_fadeInEase)
      .Field("_fadeOutDuration", &CanvasGroupFader::_fadeOutDuration)
      .Field("_fadeOutEase", &CanvasGroupFader::_fadeOutEase)
      .Field("_onFadeInCallback", &CanvasGroupFader::_onFadeInCallback)
      .Field("_onFadeOutCallback", &CanvasGroupFader::_onFadeOutCallback)
      .Method("FadeIn", &CanvasGroupFader::FadeIn)
      .Method("FadeOut", &CanvasGroupFader::FadeOut)
      .Method("Show", &CanvasGroupFader::Show)
      .Method("Hide", &CanvasGroupFader::Hide);
  // The recorded colours and the start time stay private; Awake takes the colours from the image
  // itself, so the panel's authored colour is set there and not here.
  RegisterType<UIPanelFader>("Game::UIPanelFader")
      .Field("_panelImage", &UIPanelFader::_panelImage)
      .Field("_fadeAnimationCurve", &UIPanelFader::_fadeAnimationCurve)
      .Field("_fromAlpha", &UIPanelFader::_fromAlpha)
      .Field("_toAlpha", &UIPanelFader::_toAlpha)
      .Field("_fadeDuration", &UIPanelFader::_fadeDuration)
      .Method("Init", &UIPanelFader::Init)
      .Method("BeginAnimation", &UIPanelFader::BeginAnimation);
  // Both end points are read as three-component vectors, though PositionAt uses only their x and
  // y.
  RegisterType<TutorialIconController>("Game::TutorialIconController")
      .Field("_rectTransform", &TutorialIconController::_rectTransform)
      .Field("_moveFromOrigin", &TutorialIconController::_moveFromOrigin)
      .Field("_moveToOrigin", &TutorialIconController::_moveToOrigin)
      .Field("_pingpongDuration", &TutorialIconController::_pingpongDuration);
  // Both references are needed for the label to change; with either one missing, FixedUpdate does
  // nothing.
  RegisterType<SliderValueVisibility>("Game::SliderValueVisibility")
      .Field("_slider", &SliderValueVisibility::_slider)
      .Field("_text", &SliderValueVisibility::_text);
}

}  // namespace Game

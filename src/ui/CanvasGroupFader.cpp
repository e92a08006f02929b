/*
 * Runs alpha tweens on a canvas group and passes their end on to callbacks. FadeIn and FadeOut
 * keep their tween in _tween; they, Show, Hide and OnDisable first stop the one stored there, so
 * that an older fade does not go on writing alpha. The stored fades and the coroutine fades share
 * StartFade, which attaches the completion step.
 */
#include "ui/CanvasGroupFader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/sequence/SequenceWaits.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TweenSystem.h"

namespace Game {

void CanvasGroupFader::Kill() {
  if (_tween) _tween->Kill();
  _tween.reset();
}

engine::ui::TweenHandle CanvasGroupFader::StartFade(bool in, engine::ui::Ease ease) {
  engine::ui::CanvasGroup* group = _canvasGroup.Get();
  // Without a group the caller gets null, which IsFading reads as not fading and the coroutines as
  // already finished.
  if (!group) return nullptr;
  if (in) group->gameObject().SetActive(true);
  auto& tweens = scene().EnsureSystem<engine::ui::TweenSystem>();
  engine::ui::TweenHandle tween = tweens.Fade(*group, in ? 1.0f : 0.0f, in ? _fadeInDuration : _fadeOutDuration, ease);
  engine::Ref<engine::ui::CanvasGroup> target(group);
  // The handler can outlive this component, so it carries a Ref to it and checks that before
  // touching members.
  tween->OnComplete([this, in, target, life = engine::Ref<Component>(this)] {
    if (!life) return;
    if (in) {
      _onFadeInCallback.Invoke();
    } else {
      _onFadeOutCallback.Invoke();
      // The listeners run before the switch-off, and one of them may have destroyed the group, so
      // it is looked up again.
      if (engine::ui::CanvasGroup* g = target.Get()) g->gameObject().SetActive(false);
    }
  });
  return tween;
}

void CanvasGroupFader::FadeIn() {
  Kill();
  _tween = StartFade(true, _fadeInEase);
}

void CanvasGroupFader::FadeOut() {
  Kill();
  _tween = StartFade(false, _fadeOutEase);
}

void CanvasGroupFader::Show() {
  Kill();
  if (engine::ui::CanvasGroup* group = _canvasGroup.Get()) {
    group->alpha = 1.0f;
    group->gameObject().SetActive(true);
  }
}

void CanvasGroupFader::Hide() {
  Kill();
  if (engine::ui::CanvasGroup* group = _canvasGroup.Get()) {
    group->alpha = 0.0f;
    group->gameObject().SetActive(false);
  }
}

engine::Sequence CanvasGroupFader::FadeInByCoroutine() {
  engine::ui::TweenHandle tween = StartFade(true, engine::ui::kDefaultEase);
  while (tween && tween->IsActive()) co_await engine::NextFrame{};
}

engine::Sequence CanvasGroupFader::FadeOutByCoroutine() {
  engine::ui::TweenHandle tween = StartFade(false, engine::ui::kDefaultEase);
  while (tween && tween->IsActive()) co_await engine::NextFrame{};
}

void CanvasGroupFader::OnDisable() { Kill(); }

}  // namespace Game

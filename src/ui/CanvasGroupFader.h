#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Ease.h"
#include "engine/ui/Tween.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Game {

// Fades a canvas group in and out with eased tweens of its alpha. A fade-out ends with the
// group's object switched off; the callbacks follow each completed fade.
class CanvasGroupFader : public engine::Component {
 public:
  engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
  float _fadeInDuration = 0.5f;
  engine::ui::Ease _fadeInEase = engine::ui::Ease::OutCubic;
  float _fadeOutDuration = 0.5f;
  engine::ui::Ease _fadeOutEase = engine::ui::Ease::OutCubic;
  engine::Event<> _onFadeInCallback;
  engine::Event<> _onFadeOutCallback;

  engine::Event<>& OnFadeInCallback() { return _onFadeInCallback; }
  engine::Event<>& OnFadeOutCallback() { return _onFadeOutCallback; }

  void FadeIn();
  void FadeOut();
  void Show();
  void Hide();
  // As FadeIn / FadeOut with the tweening's default ease, finishing when the fade does; such a
  // fade is not the running tween that the others stop.
  engine::Sequence FadeInByCoroutine();
  engine::Sequence FadeOutByCoroutine();

  bool IsFading() const { return _tween && _tween->IsActive(); }
  void OnDisable() override;

 private:
  engine::ui::TweenHandle StartFade(bool in, engine::ui::Ease ease);
  void Kill();

  engine::ui::TweenHandle _tween;
};

}  // namespace Game

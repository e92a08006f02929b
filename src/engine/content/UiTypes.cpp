/*
 * Makes the screen UI buildable from JSON: one registration call ties content names to enum values
 * and component members, and two custom readers produce the resources an image draws with. A plain
 * member is registered by its member pointer, while an image's sprite and material go through the
 * readers, because one needs a file loaded and the other an object assembled from several keys.
 * Both readers accept null as "none", report problems through the read context, and hand over a
 * result only once it is complete.
 */
#include "engine/content/UiTypes.h"

#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/TextureFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A layout's image material: unlit, with a colour and float properties ("_GageRate" makes a
// gauge): {"name": "ContinueGage", "color": "#FFFFFF", "floats": {"_GageRate": 0}}.
bool ReadUiMaterial(ui::Image& image, const Json& value, ReadContext& ctx) {
  // Null is handled ahead of the object check, since it is a legal value that removes the material
  // and not a malformed one.
  if (value.is_null()) {
    image.material.reset();
    return true;
  }
  if (!value.is_object()) return ctx.Fail("expected {\"name\": \"...\", \"color\": ..., \"floats\": {\"_GageRate\": 0}} or null");
  // Built in a local and stored in the image only after every key has been read, so a bad key
  // leaves the previous material in place. Until a "name" key replaces it, the material carries
  // the name of the image's object.
  auto material = std::make_shared<Material>(ShaderKind::Unlit, image.gameObject().name());
  for (auto it = value.begin(); it != value.end(); ++it) {
    // Lives for one turn of the loop, so a failure is raised while its key is open; inside
    // "floats" a second scope adds the property name.
    ReadContext::Scope s(ctx, it.key());
    if (it.key() == "name") {
      if (!FieldCodec<std::string>::Read(it.value(), material->name, ctx)) return false;
    } else if (it.key() == "color") {
      Color c;
      if (!FieldCodec<Color>::Read(it.value(), c, ctx)) return false;
      material->SetMainColor(c);
    } else if (it.key() == "floats") {
      if (!it.value().is_object()) return ctx.Fail("expected an object of float properties");
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        ReadContext::Scope fs(ctx, f.key());
        float v = 0.0f;
        if (!FieldCodec<float>::Read(f.value(), v, ctx)) return false;
        // The key is passed on as written: this loop accepts any property name and checks only
        // that the value reads as a float.
        material->SetFloat(f.key(), v);
      }
    } else {
      // Unknown keys fail instead of being skipped, so a misspelling such as "colour" is reported
      // and does not silently leave the default colour.
      return ctx.Fail("unknown key of a UI material (\"name\", \"color\", \"floats\")");
    }
  }
  // The name must be copied before the next line, which moves the pointer out and leaves the local
  // one empty.
  image.materialName = material->name;
  image.material = std::move(material);
  return true;
}

}  // namespace

// Changes `out` in two cases only: null clears it, and a loaded texture replaces it. Each failure
// returns earlier, so the caller keeps the sprite it had. `owner` serves solely to reach the
// scene's Assets system.
bool ReadSprite(Component& owner, const Json& value, std::shared_ptr<const Texture>& out, ReadContext& ctx) {
  if (value.is_null()) {
    out.reset();
    return true;
  }
  if (!value.is_string()) return ctx.Fail("expected the resource path of a PNG sprite, or null");
  const std::string path = value.get<std::string>();
  // Content leaves the extension out: "UI/Sprites/SoundOn" is looked up with ".png" added, so a
  // path that already ends in ".png" would get it twice.
  auto file = owner.scene().EnsureSystem<Assets>().Resolve(path, ".png");
  // The path must name an existing regular file; a directory of that name is refused here, before
  // the loader sees it.
  if (!file || !std::filesystem::is_regular_file(*file)) return ctx.Fail("no sprite '" + path + ".png' below the resource root");
  std::string error;
  // The texture is loaded on each call, as this function keeps no cache. On failure the loader's
  // own message is passed on.
  std::shared_ptr<Texture> texture = LoadTextureFile(*file, error);
  if (!texture) return ctx.Fail(error);
  out = std::move(texture);
  return true;
}

// The strings below are the vocabulary of UI templates: they are separate from the C++
// identifiers, so renaming a member leaves content valid, while editing a string changes what
// content must write.
void RegisterUiTypes() {
  using namespace ui;
  RegisterEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                            {"UpperCenter", TextAnchor::UpperCenter},
                            {"UpperRight", TextAnchor::UpperRight},
                            {"MiddleLeft", TextAnchor::MiddleLeft},
                            {"MiddleCenter", TextAnchor::MiddleCenter},
                            {"MiddleRight", TextAnchor::MiddleRight},
                            {"LowerLeft", TextAnchor::LowerLeft},
                            {"LowerCenter", TextAnchor::LowerCenter},
                            {"LowerRight", TextAnchor::LowerRight}});
  RegisterEnum<Ease>({{"Linear", Ease::Linear},
                      {"InQuad", Ease::InQuad},
                      {"OutQuad", Ease::OutQuad},
                      {"InOutQuad", Ease::InOutQuad},
                      {"InCubic", Ease::InCubic},
                      {"OutCubic", Ease::OutCubic},
                      {"InOutCubic", Ease::InOutCubic},
                      {"InSine", Ease::InSine},
                      {"OutSine", Ease::OutSine},
                      {"InOutSine", Ease::InOutSine},
                      {"OutBack", Ease::OutBack}});
  RegisterEnum<OverlayFill>({{"None", OverlayFill::None}, {"Horizontal", OverlayFill::Horizontal}, {"Radial", OverlayFill::Radial}});
  RegisterEnum<Canvas::ScaleMode>(
      {{"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}});

  RegisterType<Canvas>("engine::ui::Canvas")
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting);
  RegisterType<RectTransform>("engine::ui::RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  RegisterType<CanvasGroup>("engine::ui::CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // ReadSprite fills a pointer it is given, so the lambda binds it to this image's sprite;
  // ReadUiMaterial already has the reader's signature and is passed directly.
  RegisterType<Image>("engine::ui::Image")
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("fillMethod", &Image::fillMethod)
      .Reader("sprite", [](Image& image, const Json& v, ReadContext& ctx) { return ReadSprite(image, v, image.sprite, ctx); })
      .Reader("material", ReadUiMaterial);
  RegisterType<Text>("engine::ui::Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("color", &Text::color)
      .Field("raycastTarget", &Text::raycastTarget);
  RegisterType<Button>("engine::ui::Button")
      .Field("interactable", &Button::interactable)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("onPointerDown", &Button::onPointerDown)
      .Field("onPointerUp", &Button::onPointerUp)
      .Field("onClick", &Button::onClick);
  // The value goes through a setter and not a member pointer, so the slider's own code runs when
  // content assigns it.
  RegisterType<Slider>("engine::ui::Slider")
      .Field("interactable", &Slider::interactable)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Property("value", &Slider::SetValueWithoutNotify);
}

}  // namespace engine

/*
 * Turns the canvases' object trees into draw lists and hit rectangles, and pointer input into
 * calls on controls. UpdateLayout walks the outermost canvases with Visit, which fills batches_,
 * and then sorts the batch indices into order_. Raycast reads that result from the top down and
 * Present from the bottom up, so both answer for the latest UpdateLayout. Dispatch remembers the
 * pressed control between frames to route drags and to decide whether a release is a click.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {

bool HasEnabledCanvasAbove(const GameObject& obj) {
  // Starts at the parent, so a canvas on the object itself does not count.
  for (const Transform* t = obj.transform().parent(); t; t = t->parent())
    for (Canvas* c : t->gameObject().GetComponents<Canvas>())
      if (c->enabled()) return true;
  return false;
}

// The control a hit on `obj` goes to: the nearest enabled one on it or above it.
Selectable* HandlerFor(const GameObject& obj) {
  // A disabled control is passed over, so its hits go to the next enabled one further up.
  for (const Transform* t = &obj.transform(); t; t = t->parent())
    for (Selectable* s : t->gameObject().GetComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

// The drop-down whose list canvas is on `obj`, if any.
Dropdown* ListOwner(const GameObject& obj) {
  const Transform* parent = obj.transform().parent();
  Dropdown* d = parent ? parent->gameObject().GetComponent<Dropdown>() : nullptr;
  return d && d->listObject() == &obj ? d : nullptr;
}

}  // namespace

void UISystem::Add(Canvas& canvas) {
  // Adding a canvas twice would lay it out and draw it twice.
  for (const auto& c : canvases_)
    if (c == &canvas) return;
  canvases_.emplace_back(&canvas);
  // Presses on what the last layout put on screen are the UI's, not the game's.
  scene().EnsureSystem<Input>().SetPressClaim([this](Vector2 at) {
    bool blocked = false;
    Raycast(at, nullptr, &blocked);
    return blocked;
  });
}

void UISystem::Remove(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c == &canvas; });
}

const Font* UISystem::DefaultFont() {
  // A failed load is remembered, so the file is tried and the error logged once, not for every
  // text in every frame.
  if (!defaultFont_ && !defaultFontFailed_) {
    std::string error;
    std::unique_ptr<Font> font = Font::Load(Font::DefaultPath(), error);
    if (font) {
      defaultFont_ = std::move(font);
    } else {
      defaultFontFailed_ = true;
      Log::Error("[UISystem] no default font, texts stay blank: " + error);
    }
  }
  return defaultFont_.get();
}

// Returns an index rather than a reference, because a later NewBatch can move the elements of
// batches_.
std::size_t UISystem::NewBatch(int order) {
  Batch b;
  b.order = order;
  b.sequence = batches_.size();
  batches_.push_back(std::move(b));
  return batches_.size() - 1;
}

void UISystem::UpdateLayout() {
  const Screen& screen = scene().EnsureSystem<Screen>();
  screenWidth_ = static_cast<float>(screen.width());
  screenHeight_ = static_cast<float>(screen.height());
  batches_.clear();
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });

  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* canvas = ref.Get();
    // A canvas below an enabled one is reached by the outer canvas's walk; starting here as well
    // would draw it twice.
    if (!canvas || !canvas->isActiveAndEnabled() || HasEnabledCanvasAbove(canvas->gameObject())) continue;
    Branch root;
    root.local = {0, 0, screenWidth_, screenHeight_};
    root.scale = canvas->ScaleFor(screenWidth_, screenHeight_);
    root.batch = NewBatch(canvas->sortingOrder);
    Visit(canvas->gameObject(), root, true);
  }
  // Closing a list disables its canvas, which changes the canvas list: not during the walk.
  for (const Ref<Dropdown>& d : closing_)
    if (Dropdown* dropdown = d.Get()) dropdown->Hide();
  closing_.clear();
  // Sorting indices leaves the batches in place. Batches with orders 5, 0, 5 give 1, 0, 2: the
  // stable sort keeps equal orders as they were created.
  order_.resize(batches_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t a, std::size_t b) { return batches_[a].order < batches_[b].order; });
}

void UISystem::Visit(GameObject& obj, const Branch& parent, bool isRoot) {
  if (!obj.activeInHierarchy() || obj.isDestroying()) return;
  // Each object works on its own copy, so what it changes reaches its children but not its
  // siblings.
  Branch b = parent;
  // The root canvas keeps the full-screen rectangle and the batch that UpdateLayout gave it.
  if (!isRoot) {
    if (RectTransform* rt = obj.GetComponent<RectTransform>(); rt && rt->enabled())
      b.local = rt->Layout(parent.local, parent.frame, parent.scale, b.frame);
    if (Canvas* nested = obj.GetComponent<Canvas>(); nested && nested->enabled() && nested->overrideSorting)
      b.batch = NewBatch(nested->sortingOrder);
  }
  // Nested groups multiply: alpha 0.5 inside alpha 0.5 draws at 0.25, and one group that forbids
  // interaction forbids it for the whole branch. A group that ignores its parents starts afresh
  // with its own values.
  if (CanvasGroup* group = obj.GetComponent<CanvasGroup>(); group && group->enabled()) {
    if (group->ignoreParentGroups) {
      b.alpha = group->alpha;
      b.interactable = group->interactable;
      b.blocksRaycasts = group->blocksRaycasts;
    } else {
      b.alpha *= group->alpha;
      b.interactable = b.interactable && group->interactable;
      b.blocksRaycasts = b.blocksRaycasts && group->blocksRaycasts;
    }
  }
  const OverlayRect rect = b.frame.Apply(b.local);
  const float pixelScale = b.scale * std::fabs(b.frame.scale.y);

  // Done before the graphics are emitted, so they are drawn after their controls have taken this
  // layout's interaction state.
  for (Selectable* s : obj.GetComponents<Selectable>()) {
    s->SetGroupsAllowInteraction(b.interactable);
    s->RefreshState();
  }
  for (Graphic* g : obj.GetComponents<Graphic>()) {
    if (!g->enabled()) continue;
    Batch& batch = batches_[b.batch];
    // A fully transparent branch draws nothing, yet its raycast targets below still record hits.
    if (b.alpha > 0.0f) g->Emit(batch.list, rect, Mathf::Clamp01(b.alpha), pixelScale, *this);
    if (g->raycastTarget && b.blocksRaycasts) batch.hits.push_back({rect, HandlerFor(obj), 0});
  }
  // The list object has no layout of its own: it covers the control's rectangle.
  if (Dropdown* owner = isRoot ? nullptr : ListOwner(obj); owner && owner->IsExpanded()) {
    // A list whose control can no longer take input is only queued here; UpdateLayout hides it
    // after the walk.
    if (owner->IsInteractable())
      EmitList(*owner, b, rect, pixelScale);
    else
      closing_.emplace_back(owner);
  }
  // Children may be added or removed by callbacks later in the frame, never during the walk. A
  // drop-down's list goes after the control's other children, so it is drawn over them.
  const Dropdown* dropdown = obj.GetComponent<Dropdown>();
  GameObject* list = dropdown ? dropdown->listObject() : nullptr;
  for (Transform* child : obj.transform().children())
    if (&child->gameObject() != list) Visit(child->gameObject(), b, false);
  if (list && list->transform().parent() == &obj.transform()) Visit(*list, b, false);
}

void UISystem::EmitList(Dropdown& dropdown, const Branch& at, const OverlayRect& control, float scale) {
  Batch& batch = batches_[at.batch];
  std::vector<Dropdown::PopupHit> hits;
  dropdown.EmitPopup(batch.list, hits, control, scale, screenWidth_, screenHeight_, *this);
  // Popup hits go in after those already in the batch, so Raycast finds them first. They name the
  // drop-down itself, with the part telling which piece was hit.
  for (const auto& h : hits) batch.hits.push_back({h.rect, &dropdown, h.part});
}

Selectable* UISystem::Raycast(Vector2 screen, int* part, bool* blocked) const {
  // Both loops run backwards because what was drawn last lies on top.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const Batch& batch = batches_[*it];
    for (auto h = batch.hits.rbegin(); h != batch.hits.rend(); ++h) {
      if (!h->rect.Contains(screen)) continue;
      if (blocked) *blocked = true;
      if (part) *part = h->part;
      Selectable* s = h->handler.Get();
      // The topmost hit ends the search even when its control cannot react, so a press never falls
      // through to something underneath.
      return s && s->IsInteractable() ? s : nullptr;
    }
  }
  if (blocked) *blocked = false;
  return nullptr;
}

void UISystem::Dispatch() {
  const Input* input = scene().GetSystem<Input>();
  if (!input) return;
  const Vector2 pos = input->mousePosition();
  if (input->GetMouseButtonDown(0)) {
    // A control still held from an earlier press is let go first, so it does not stay pressed when
    // a new press replaces it.
    if (Selectable* old = pressed_.Get()) old->SetPressed(false);
    int part = 0;
    Selectable* target = Raycast(pos, &part);
    pressed_ = target;
    pressedPart_ = part;
    if (target) {
      target->SetPressed(true);
      target->OnPointerDown({pos, part});
    }
  } else if (input->GetMouseButton(0)) {
    if (Selectable* s = pressed_.Get()) s->OnDrag({pos, pressedPart_});
  }
  // Not an else branch: a press and release within one frame must deliver both, and can still make
  // a click.
  if (input->GetMouseButtonUp(0)) {
    Selectable* s = pressed_.Get();
    pressed_.Reset();
    if (!s) return;
    s->SetPressed(false);
    s->OnPointerUp({pos, pressedPart_});
    int part = 0;
    // The release may have changed the layout (a handler hid something): look again.
    UpdateLayout();
    // A click needs the release on the same control and the same part as the press; sliding off
    // before letting go cancels it.
    if (Raycast(pos, &part) == s && part == pressedPart_ && s->isActiveAndEnabled()) s->OnPointerClick({pos, part});
  }
}

void UISystem::AfterUpdate() {
  UpdateLayout();
  Dispatch();
}

void UISystem::AfterLateUpdate() {
  // Laid out again because handlers in Dispatch and the late updates may have changed the tree
  // since the first pass.
  UpdateLayout();
  Present();
}

void UISystem::Present() {
  Overlay& overlay = scene().EnsureSystem<Overlay>();
  // Clears the layers written last time, so a layer whose canvases have gone does not keep its old
  // picture.
  for (int layer : presentedLayers_) overlay.Layer(layer).Clear();
  presentedLayers_.clear();
  for (std::size_t i : order_) {
    const Batch& b = batches_[i];
    // The insert succeeds only for the first batch of a layer, so the layer is cleared once and
    // later batches of equal order are appended.
    if (presentedLayers_.insert(b.order).second) overlay.Layer(b.order).Clear();
    overlay.Layer(b.order).Append(b.list);
  }
}

}  // namespace engine::ui

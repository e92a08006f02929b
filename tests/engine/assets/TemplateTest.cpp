/*
 * Checks how JSON templates turn into scene objects and data records. Each test writes small files
 * into a temporary root, loads them through Assets and then inspects the resulting components,
 * references or error text. The JSON names component types, fields and enum values, so
 * RegisterTestTypes has to run before the first load; the fixture does this in SetUp. The
 * expectations cover defaults, nested copies, overrides, keyed list patches, layers, path limits
 * and the cache.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "TempFolder.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

enum class Colouring { Purple = 0, Red = 1, Yellow = 4 };

// Serves both as a nested field of Mover and as a data asset loaded by itself. The default spring
// of 100 is what shows that a key missing from the JSON leaves the member alone.
struct Tuning {
  float spring = 100.0f;
  std::vector<int> steps;
};

// Gathers many kinds of field value in one component, so a single template can exercise the
// decoding of each. The initial values matter: tests compare against them when a template omits a
// field.
struct Mover : Component {
  float _speed = 2.0f;
  bool _loop = false;
  std::string _label = "none";
  Vector3 _axis = Vector3::up();
  Colouring _colouring = Colouring::Purple;
  Tuning _tuning;
  AnimationCurve _curve;
  Ref<GameObject> _target;
  Ref<Mover> _partner;
  // Registered with Layer rather than Field, so the JSON may hold a layer name or a number
  // although the member is a plain int.
  int _layer = 0;
  // Not registered, so a template cannot set it. Awake stores whether _target was already filled
  // in, which proves that references are resolved before Awake runs.
  bool targetSeenInAwake = false;
  void Awake() override { targetSeenInAwake = static_cast<bool>(_target); }
};

// A list whose entries are told apart by their colouring.
struct Slot {
  // This is the key field: a patch such as {"Red": {"weight": 5}} looks for the entry whose
  // colouring is Red.
  Colouring colouring = Colouring::Purple;
  float weight = 0.0f;
  Ref<GameObject> target;
};
struct Rack : Component {
  std::vector<Slot> _slots;
  // Plain ints carry no key, so this list can only be given as a whole array; an object here is an
  // error.
  std::vector<int> _plain;
};

// Called again for every test, so registering the same names repeatedly within one process has to
// work.
void RegisterTestTypes() {
  RegisterType<Tuning>("Test::Tuning").Field("spring", &Tuning::spring).Field("steps", &Tuning::steps);
  RegisterType<Mover>("Test::Mover")
      .Field("_speed", &Mover::_speed)
      .Field("_loop", &Mover::_loop)
      .Field("_label", &Mover::_label)
      .Field("_axis", &Mover::_axis)
      .Field("_colouring", &Mover::_colouring)
      .Field("_tuning", &Mover::_tuning)
      .Field("_curve", &Mover::_curve)
      .Field("_target", &Mover::_target)
      .Field("_partner", &Mover::_partner)
      .Layer("_layer", &Mover::_layer);
  RegisterType<Slot>("Test::Slot").KeyField("colouring", &Slot::colouring).Field("weight", &Slot::weight).Field("target", &Slot::target);
  RegisterType<Rack>("Test::Rack").Field("_slots", &Rack::_slots).Field("_plain", &Rack::_plain);
  // Names map to the enum's own values, not to their place in the list: "Yellow" is third but
  // reads as 4.
  RegisterEnum<Colouring>({{"Purple", Colouring::Purple}, {"Red", Colouring::Red}, {"Yellow", Colouring::Yellow}});
}

// Gives each test its own folder, scene and Assets system. The root is set before a test body
// runs, so template names are relative to the temporary folder.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    root_ = temp_.path();
    std::filesystem::create_directories(root_ / "Parts");
    assets_ = &scene_.EnsureSystem<Assets>();
    assets_->SetRoot(root_);
    // Knows a single layer name: "Weapon" gives 11 and anything else gives -1, which the loader
    // must report as an unknown layer.
    Assets::SetLayerResolver([](Scene&, std::string_view name) { return name == "Weapon" ? 11 : -1; });
    // This setting is static and outlives the fixture, so TearDown has to switch it back on for
    // later tests.
    Log::SetEchoToStderr(false);
  }
  void TearDown() override { Log::SetEchoToStderr(true); }
  void Write(const std::string& rel, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a load reads it. An existing file is replaced. The folder must already exist;
    // SetUp creates only "Parts".
    std::ofstream(root_ / rel) << text;
  }
  TestSupport::TempFolder temp_{"assets"};
  std::filesystem::path root_;
  Scene scene_;
  // Set in SetUp from the system that scene_ provides; the fixture does not delete it.
  Assets* assets_ = nullptr;
};

// References are written relative to the template that holds them: Parts/Arm says "Hand", while
// Fighter says "Body/Arm/Hand" for the same object. The node that places the copy gives no name,
// so it keeps "Arm" from the template, and that is the name the outer path uses.
TEST_F(TemplateTest, FieldsDefaultsAndReferencesResolveBeforeAwake) {
  Write("Parts/Arm.json", R"({"name": "Arm", "children": [{"name": "Hand"}],
      "components": [{"type": "Test::Mover", "fields": {"_target": {"ref": "Hand"}, "_speed": 5}}]})");
  Write("Fighter.json", R"({"name": "Fighter", "tag": "Player",
      "components": [{"type": "Test::Mover", "fields": {
          "_loop": true, "_axis": [1, 0, 0], "_colouring": "Yellow", "_tuning": {"steps": [1, 2]},
          "_curve": [[0, 0], [1, 2]], "_target": {"ref": "Body/Arm/Hand"}, "_partner": {"ref": "Body/Arm"}}}],
      "children": [{"name": "Body", "children": [
          {"template": "Parts/Arm", "position": [0, 1, 0],
           "overrides": {"Hand": {"tag": "RightHand"}},
           "components": [{"type": "Test::Mover", "fields": {"_label": "left"}}]}]}]})");
  GameObject* fighter = assets_->Instantiate("Fighter");
  ASSERT_NE(fighter, nullptr) << assets_->lastError();
  auto* m = fighter->GetComponent<Mover>();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->_speed, 2.0f);  // default kept
  EXPECT_TRUE(m->_loop);
  EXPECT_EQ(m->_axis, Vector3(1, 0, 0));
  EXPECT_EQ(m->_colouring, Colouring::Yellow);
  EXPECT_FLOAT_EQ(m->_tuning.spring, 100.0f);
  EXPECT_EQ(m->_tuning.steps, (std::vector<int>{1, 2}));
  // The keys are (0, 0) and (1, 2), so halfway between them the value is 1.
  EXPECT_FLOAT_EQ(m->_curve.Evaluate(0.5f), 1.0f);
  EXPECT_TRUE(m->targetSeenInAwake);
  ASSERT_TRUE(m->_target);
  // The tag comes from the override, which shows that the reference points at the patched hand
  // inside the copy.
  EXPECT_EQ(m->_target->tag(), "RightHand");
  ASSERT_TRUE(m->_partner);
  // The nested copy keeps its own fields and reference, and takes the outer node's merge.
  Mover* arm = m->_partner.Get();
  EXPECT_FLOAT_EQ(arm->_speed, 5.0f);
  EXPECT_EQ(arm->_label, "left");
  EXPECT_EQ(arm->_target.Get(), m->_target.Get());
  EXPECT_EQ(arm->transform().localPosition(), Vector3(0, 1, 0));
  // One on the fighter and one on the arm: the outer node's Mover entry was merged into the
  // template's Mover instead of adding a second.
  EXPECT_EQ(fighter->GetComponentsInChildren<Mover>().size(), 2u);
}

// A variant whose root is a copy of another template refers into that copy from its own keys.
TEST_F(TemplateTest, ATemplateRootedInACopyRefersIntoTheCopy) {
  Write("Parts/Arm.json", R"({"name": "Arm", "children": [{"name": "Hand"}]})");
  // The root is itself the copy, so "Hand" is a direct child and "." means the root, even when
  // written in the override for Hand.
  Write("LongArm.json", R"({"template": "Parts/Arm", "name": "LongArm",
      "components": [{"type": "Test::Mover", "fields": {"_target": {"ref": "Hand"}, "_partner": {"ref": "."}}}],
      "overrides": {"Hand": {"components": [{"type": "Test::Mover", "fields": {"_target": {"ref": "."}}}]}}})");
  GameObject* arm = assets_->Instantiate("LongArm");
  ASSERT_NE(arm, nullptr) << assets_->lastError();
  auto* m = arm->GetComponent<Mover>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->_target.Get(), &arm->transform().Find("Hand")->gameObject());
  // The same "." gives a component or an object depending on the field's type: here the root's
  // Mover, in the check below the root object.
  EXPECT_EQ(m->_partner.Get(), m);
  EXPECT_EQ(arm->transform().Find("Hand")->gameObject().GetComponent<Mover>()->_target.Get(), arm);
}

// Each case pairs one faulty template with a piece of the message it must produce. Instantiate has
// to return null and the scene has to keep the same number of objects.
TEST_F(TemplateTest, BadContentIsAClearErrorNamingFileAndField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // The two large numbers fail at different stages. 1e400 does not fit a double, so the whole
  // document is refused as malformed; 1e300 parses as a double but is too large for the float
  // field, so the error names _speed. In the last case the list starts empty, so there is no Red
  // entry for null to remove.
  const Case cases[] = {
      {R"({"components": [{"type": "Test::Mover", "fields": {"_speed": "fast"}}]})",
       "Bad.json: components[0](Test::Mover)._speed: expected a number"},
      {R"({"components": [{"type": "Test::Nope"}]})", "Bad.json: components[0](Test::Nope): unknown component type"},
      {R"({"components": [{"type": "Test::Mover", "fields": {"_sped": 1}}]})", "_sped: unknown field of Test::Mover"},
      {R"({"components": [{"type": "Test::Mover", "fields": {"_target": {"ref": "Missing"}}}]})", "'Missing' names no object"},
      {R"({"children": [{"template": "Nowhere"}]})", "resource 'Nowhere' not found"},
      {R"({"name": "x", "components": [}")", "malformed JSON"},
      {R"({"components": [{"type": "Test::Mover", "fields": {"_speed": 1e400}}]})", "Bad.json: malformed JSON"},
      {R"({"components": [{"type": "Test::Mover", "fields": {"_speed": 1e300}}]})", "_speed"},
      {R"({"components": [{"type": "Test::Mover", "fields": {"_colouring": "Teal"}}]})", "unknown value 'Teal'"},
      {R"({"childs": []})", "unknown key 'childs'"},
      {R"({"children": [{"layer": "Weapn"}]})", "Bad.json: children[0].layer: unknown layer 'Weapn'"},
      {R"({"layer": 32})", "Bad.json: layer: layer 32 is out of range 0..31"},
      {R"({"components": [{"type": "Test::Mover", "fields": {"_layer": true}}]})", "_layer: expected a layer name or number"},
      {R"({"components": [{"type": "Test::Rack", "fields": {"_plain": {"1": 2}}}]})",
       "(Test::Rack)._plain: expected an array (the entries have no key to patch them by)"},
      {R"({"components": [{"type": "Test::Rack", "fields": {"_slots": {"Teal": {}}}}]})", "_slots.'Teal': unknown value 'Teal'"},
      {R"({"components": [{"type": "Test::Rack", "fields": {"_slots": {"Red": 3}}}]})", "_slots.'Red': expected an object"},
      {R"({"components": [{"type": "Test::Rack", "fields": {"_slots": {"Red": null}}}]})",
       "_slots.'Red': no entry with this colouring to remove"},
  };
  for (const Case& c : cases) {
    Write("Bad.json", c.text);
    // All cases reuse the name Bad.json, so each needs an Assets with an empty cache; a shared one
    // could answer with the previous case's document.
    Assets fresh(scene_);
    fresh.SetRoot(root_);
    std::size_t before = scene_.objectCount();
    EXPECT_EQ(fresh.Instantiate("Bad"), nullptr) << c.text;
    EXPECT_NE(fresh.lastError().find(c.expected), std::string::npos) << fresh.lastError();
    EXPECT_EQ(scene_.objectCount(), before) << "a failed instance leaves nothing behind";
  }
}

TEST_F(TemplateTest, LayersAreNamedFromTheTableOrNumbered) {
  // Covers both notations on objects and a name on a component field: "Weapon" goes through the
  // resolver and becomes 11, while 3 is taken as it stands.
  Write("Sword.json", R"({"layer": "Weapon", "children": [{"name": "Blade", "layer": 3,
      "components": [{"type": "Test::Mover", "fields": {"_layer": "Weapon"}}]}]})");
  GameObject* sword = assets_->Instantiate("Sword");
  ASSERT_NE(sword, nullptr) << assets_->lastError();
  EXPECT_EQ(sword->layer(), 11);
  GameObject& blade = sword->transform().Find("Blade")->gameObject();
  EXPECT_EQ(blade.layer(), 3);
  EXPECT_EQ(blade.GetComponent<Mover>()->_layer, 11);
}

// A variant changes, removes and adds entries of an inherited list by key; the entries it leaves
// alone keep what the base gave them, references included, wherever the list puts them.
TEST_F(TemplateTest, AVariantPatchesInheritedListEntriesByKey) {
  Write("Parts/Rack.json", R"({"name": "Rack", "children": [{"name": "Hand"}, {"name": "Foot"}],
      "components": [{"type": "Test::Rack", "fields": {"_slots": [
          {"colouring": "Purple", "weight": 1},
          {"colouring": "Red", "weight": 2, "target": {"ref": "Hand"}}]}}]})");
  // The base list is Purple 1, Red 2. Null removes Purple, Red gets weight 5 and Yellow is
  // appended, leaving Red 5, Yellow 7. Red moves from index 1 to index 0, and its reference to
  // Hand has to move with it.
  Write("Variant.json", R"({"template": "Parts/Rack",
      "components": [{"type": "Test::Rack", "fields": {"_slots": {
          "Purple": null, "Red": {"weight": 5}, "Yellow": {"weight": 7, "target": {"ref": "Foot"}}}}}]})");
  // Here the patch comes through overrides, where "." addresses the root of the copy. Only Purple
  // changes, from 1 to 9; Red stays at 2.
  Write("Holder.json", R"({"children": [{"template": "Parts/Rack",
      "overrides": {".": {"components": [{"type": "Test::Rack", "fields": {"_slots": {"Purple": {"weight": 9}}}}]}}}]})");
  GameObject* variant = assets_->Instantiate("Variant");
  ASSERT_NE(variant, nullptr) << assets_->lastError();
  const std::vector<Slot>& slots = variant->GetComponent<Rack>()->_slots;
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0].colouring, Colouring::Red);
  EXPECT_FLOAT_EQ(slots[0].weight, 5.0f);
  EXPECT_EQ(slots[0].target.Get(), &variant->transform().Find("Hand")->gameObject());
  EXPECT_EQ(slots[1].colouring, Colouring::Yellow);
  EXPECT_FLOAT_EQ(slots[1].weight, 7.0f);
  EXPECT_EQ(slots[1].target.Get(), &variant->transform().Find("Foot")->gameObject());

  GameObject* holder = assets_->Instantiate("Holder");
  ASSERT_NE(holder, nullptr) << assets_->lastError();
  const std::vector<Slot>& held = holder->GetComponentInChildren<Rack>()->_slots;
  ASSERT_EQ(held.size(), 2u);
  EXPECT_FLOAT_EQ(held[0].weight, 9.0f);
  EXPECT_FLOAT_EQ(held[1].weight, 2.0f);
  // The base itself is untouched by its variants.
  EXPECT_EQ(assets_->Instantiate("Parts/Rack")->GetComponent<Rack>()->_slots.size(), 2u);
}

// Expanding such a template would never end, so the loader has to notice the repetition and return
// an error.
TEST_F(TemplateTest, SelfContainingTemplateIsRefused) {
  Write("Loop.json", R"({"children": [{"template": "Loop"}]})");
  EXPECT_EQ(assets_->Instantiate("Loop"), nullptr);
  EXPECT_NE(assets_->lastError().find("contains itself"), std::string::npos);
}

TEST_F(TemplateTest, DataAssetsAndPathsStayInsideTheRoot) {
  Write("Tuning.json", R"({"spring": 7.5})");
  auto t = assets_->LoadData<Tuning>("Tuning");
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ(t->spring, 7.5f);
  EXPECT_EQ(assets_->LoadData<Tuning>("Tuning"), t);  // cached
  // The two ways out of the root are both refused: climbing with ".." and an absolute path.
  EXPECT_FALSE(assets_->Resolve("../etc/passwd"));
  EXPECT_FALSE(assets_->Resolve("/etc/passwd"));
  // A path the system cannot look up, a name or a whole path too long for it, is not found: a
  // template naming one is a clean error, not an exception.
  for (const std::string& tooLong : {std::string(300, 'a'), "a/" + std::string(5000, 'b')}) {
    // The 300 characters exceed the 255 bytes usual for one file name on Linux, and the 5000
    // exceed the usual 4096 for a whole path.
    EXPECT_FALSE(assets_->Resolve(tooLong));
    EXPECT_FALSE(assets_->LoadData<Tuning>(tooLong));
    EXPECT_EQ(assets_->InstantiateFromText(R"({"children": [{"template": ")" + tooLong + R"("}]})", "Long.json", nullptr),
              nullptr);
    EXPECT_NE(assets_->lastError().find("not found"), std::string::npos) << assets_->lastError();
  }
}

// A record counts as held while somebody outside the cache keeps the pointer returned by LoadData.
// Parsed documents are dropped even where the object built from them is still in the scene.
TEST_F(TemplateTest, UnloadingLetsGoOfWhatNobodyHoldsAndKeepsWhatSomebodyDoes) {
  Write("Held.json", R"({"spring": 1})");
  Write("Dropped.json", R"({"spring": 2})");
  Write("Parts/Thing.json", R"({"name": "Thing"})");
  auto held = assets_->LoadData<Tuning>("Held");
  // The returned pointer is discarded at the end of the statement, so afterwards only the cache
  // refers to this record.
  ASSERT_TRUE(assets_->LoadData<Tuning>("Dropped"));
  ASSERT_NE(assets_->Instantiate("Parts/Thing"), nullptr);
  // The three parsed documents and the dropped record go; the held record stays.
  EXPECT_EQ(assets_->UnloadUnusedAssets(), 4);
  // What remains is the record that the local variable held still points to.
  EXPECT_EQ(assets_->CachedCount(), 1u);
  EXPECT_EQ(assets_->LoadData<Tuning>("Held"), held);  // still the same record
  // A released one reads again from its file.
  Write("Dropped.json", R"({"spring": 3})");
  // Reading 3 instead of the earlier 2 proves that the record came from the rewritten file and not
  // from the cache.
  auto again = assets_->LoadData<Tuning>("Dropped");
  ASSERT_TRUE(again);
  EXPECT_FLOAT_EQ(again->spring, 3.0f);
}

}  // namespace

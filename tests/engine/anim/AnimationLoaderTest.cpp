/*
 * Exercises loading animation clips and controllers from JSON, for input that is accepted and
 * input that must be refused. The fixture writes small files below a temporary folder, a loader
 * call reads one back, and the checks look at the returned value or at the error text beside it.
 * Error texts are matched by file path, field path and a fragment of the wording, so rewording a
 * message can fail these tests. The final test uses the controller in the content folder instead
 * of scratch files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "engine/anim/AnimationLoader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// temp_ supplies the scratch folder and dir is only a copy of its path, filled in by SetUp. The
// Animations subfolder is made up front because an ofstream does not create folders.
class AnimationLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp_.path();
    fs::create_directories(dir / "Animations");
  }
  // The unnamed stream closes at the end of its statement, so the text is on disk before the path
  // is returned. Writing the same name again replaces the old content, which the tables of bad
  // files rely on.
  fs::path Write(const std::string& rel, const std::string& text) {
    fs::path p = dir / rel;
    std::ofstream(p) << text;
    return p;
  }
  TestSupport::TempFolder temp_{"anim-loader"};
  fs::path dir;
};

TEST_F(AnimationLoaderTest, ReadsAClipWithEveryChannelAndEvent) {
  // The clip gives no length, and its events are listed latest first, so both the derived length
  // and the sorting have something to prove.
  Write("Animations/Wave.json", R"({"name": "Wave", "loop": true, "interpolation": "Linear",
    "curves": {
      "RightUpperArm": {"rotation": [{"t": 0, "euler": [0, 0, 0]}, {"t": 0.5, "quat": [0, 0, 0.7071068, 0.7071068]}]},
      "Hips": {"position": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 0.1, 0]}]},
      "Prop": {"scale": [{"t": 0.25, "value": [2, 2, 2]}]}},
    "events": [{"t": 0.75, "string": "Late"}, {"t": 0.1, "string": "Early"}]})");
  auto clip = AnimationLoader::LoadClip(dir / "Animations/Wave");  // ".json" is optional
  ASSERT_TRUE(clip) << clip.error;
  EXPECT_EQ(clip.value->name, "Wave");
  EXPECT_TRUE(clip.value->loop);
  EXPECT_EQ(clip.value->interpolation, KeyInterpolation::Linear);
  // The last keys of the three curves are at 0.5, 1 and 0.25 and the latest event is at 0.75, so
  // the Hips key at 1 decides the length.
  EXPECT_FLOAT_EQ(clip.value->length, 1.0f);  // the last key when no length is given
  ASSERT_EQ(clip.value->curves.size(), 3u);
  const BoneCurve* arm = clip.value->FindCurve("RightUpperArm");
  ASSERT_NE(arm, nullptr);
  // The second key was written as a quaternion in x, y, z, w order. With z and w both 0.7071068,
  // the sine and cosine of 45 degrees, it is a 90 degree turn about z.
  EXPECT_LT(Quaternion::Angle(arm->rotation[1].value, Quaternion::Euler(0, 0, 90)), 0.01f);
  ASSERT_EQ(clip.value->events.size(), 2u);
  EXPECT_EQ(clip.value->events[0].stringParameter, "Early");  // sorted by time
}

TEST_F(AnimationLoaderTest, MalformedClipsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each expected text is a fragment, so it may stop before the end of the message. 1e400 is
  // well-formed JSON text but lies beyond the largest double, about 1.8e308, and is expected to
  // fail as a parse error. The two rotation keys at 0.5 show that equal times are refused as well
  // as decreasing ones.
  const Case cases[] = {
      {R"({"curves": {)", "not valid JSON"},
      {R"({"length": 1e400})", "not valid JSON"},
      {R"([1, 2])", "expected an object"},
      {R"({"lenght": 1})", "lenght: unknown field"},
      {R"({"interpolation": "Cubic"})", "interpolation: expected \"Slerp\" or \"Linear\""},
      {R"({"curves": {"Spine": {"rotation": [{"t": 0.5, "euler": [0, 0, 0]}, {"t": 0.5, "euler": [0, 1, 0]}]}}})",
       "curves.Spine.rotation[1].t: key times must increase"},
      {R"({"curves": {"Spine": {"rotation": [{"t": 0, "euler": [0, 0]}]}}})",
       "curves.Spine.rotation[0].euler: expected an array of 3 numbers"},
      {R"({"curves": {"Spine": {"rotation": [{"t": 0}]}}})", "curves.Spine.rotation[0]: give the rotation as exactly one"},
      {R"({"curves": {"Spine": {"rotation": [{"t": 0, "quat": [0, 0, 0, 0]}]}}})", "must not be all zeros"},
      {R"({"curves": {"Hips": {"position": [{"value": [0, 0, 0]}]}}})", "curves.Hips.position[0].t: missing"},
      {R"({"length": 1, "events": [{"t": 2, "string": "x"}]})", "length: a key or event at 2"},
      {R"({"loop": "yes"})", "loop: expected true or false"},
  };
  for (const Case& c : cases) {
    fs::path file = Write("Animations/Bad.json", c.text);
    // The path given to the loader already ends in .json, so the error can be compared with the
    // same path string.
    auto clip = AnimationLoader::LoadClip(file);
    EXPECT_FALSE(clip) << c.text;
    EXPECT_NE(clip.error.find(file.string() + ": "), std::string::npos) << clip.error;
    EXPECT_NE(clip.error.find(c.expected), std::string::npos) << clip.error;
  }
  auto missing = AnimationLoader::LoadClip(dir / "Animations/Nope.json");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("Nope.json: cannot open the file"), std::string::npos) << missing.error;
}

TEST_F(AnimationLoaderTest, ControllerLoadsItsClipsOnceAndChecksItsReferences) {
  Write("Animations/Hold.json", R"({"length": 1, "curves": {"Spine": {"rotation": [{"t": 0, "euler": [0, 0, 0]}]}}})");
  // This is only the "layers" member, without outer braces; the parameters it refers to are put in
  // front of it below. States A and B name the same file with and without the extension, and Empty
  // names no clip at all.
  const std::string layer = R"("layers": [{"name": "Base", "defaultState": "B", "states": [
      {"name": "A", "clip": "Hold"}, {"name": "B", "clip": "Hold.json", "cycleOffsetParameter": "Offset"},
      {"name": "Empty"}],
    "transitions": [{"from": "A", "to": "B", "duration": 0.2, "conditions": [{"parameter": "Go", "equals": true}]},
                    {"to": "A", "conditions": [{"parameter": "Offset", "greater": 0.5}]}]}])";
  Write("Animations/Good.json", R"({"parameters": [{"name": "Go", "type": "Bool"},
    {"name": "Offset", "type": "Float", "default": 0.25}], )" + layer + "}");
  auto good = AnimationLoader::LoadController(dir / "Animations/Good.json");
  ASSERT_TRUE(good) << good.error;
  const AnimatorLayer& base = good.value->layers[0];
  EXPECT_EQ(base.defaultState, "B");
  // The layer text has no entry for this, so true is what the loader supplies by default.
  EXPECT_TRUE(base.ikPass);
  // Equal pointers mean that both spellings resolved to one shared clip object rather than two
  // equal copies.
  EXPECT_EQ(base.states[0].clip, base.states[1].clip);
  EXPECT_EQ(base.states[2].clip, nullptr);
  EXPECT_EQ(base.transitions[1].from, "");  // any state
  EXPECT_EQ(base.transitions[1].conditions[0].mode, AnimatorCondition::Mode::Greater);
  EXPECT_FLOAT_EQ(good.value->parameters[1].defaultFloat, 0.25f);

  struct Case {
    std::string text;
    const char* expected;
  };
  // The case with the "Int" parameter also has an empty layer list, which the first case shows to
  // be an error by itself. The parameter message is expected there, so a change in the order of
  // the checks can break it.
  const Case cases[] = {
      {R"({"layers": []})", "layers: a controller needs at least one layer"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Missing"}]}]})", "layers[0].states[0].clip: "},
      {R"({"layers": [{"states": [{"name": "A", "clip": "../Outside"}]}]})", "must not leave the content folder"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "/etc/passwd"}]}]})", "relative resource path"},
      {R"({"layers": [{"defaultState": "Z", "states": [{"name": "A"}]}]})", "layers[0].defaultState: no state named"},
      {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "layers[0].states[1].name: \"A\" is declared twice"},
      {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "B", "conditions": []}]}]})",
       "layers[0].transitions[0].to: no state named \"B\""},
      {R"({"parameters": [{"name": "F", "type": "Float"}], "layers": [{"states": [{"name": "A"}],
          "transitions": [{"to": "A", "conditions": [{"parameter": "F", "equals": true}]}]}]})",
       "conditions[0].equals: \"equals\" tests a Bool parameter"},
      {R"({"parameters": [{"name": "P", "type": "Int"}], "layers": []})", "parameters[0].type: expected \"Float\" or \"Bool\""},
      {R"({"layers": [{"states": [{"name": "A", "speedParameter": "Nope"}]}]})", "speedParameter: no parameter named"},
  };
  for (const Case& c : cases) {
    fs::path file = Write("Animations/Bad.json", c.text);
    auto loaded = AnimationLoader::LoadController(file);
    EXPECT_FALSE(loaded) << c.text;
    // Searching backwards from position 0 can only match at the very start, so this demands that
    // the message begins with the file path. The clip test accepts the path anywhere in the
    // message.
    EXPECT_EQ(loaded.error.rfind(file.string() + ": ", 0), 0u) << loaded.error;
    EXPECT_NE(loaded.error.find(c.expected), std::string::npos) << loaded.error;
  }
}

TEST(ShippedAnimationsTest, HumanoidControllerLoadsWithItsStatesAndParameters) {
  // This reads real content, so renaming a state or parameter in that JSON file fails here without
  // any code change.
  auto c = AnimationLoader::LoadController(fs::path(CRUMBLE_CONTENT_DIR) / "Animations/HumanoidAnimator.json");
  ASSERT_TRUE(c) << c.error;
  EXPECT_GE(c.value->FindParameter("MovingCycleOffset"), 0);
  EXPECT_GE(c.value->FindParameter("IsAttacking"), 0);
  bool idle = false, moving = false, attacking = false;
  // The three states may sit in different layers, so each flag gathers its result over all of
  // them. A lookup result of 0 or more counts as found.
  for (const AnimatorLayer& l : c.value->layers) {
    idle |= l.FindState("Idle") >= 0;
    moving |= l.FindState("Moving") >= 0;
    attacking |= l.FindState("Attacking") >= 0;
  }
  EXPECT_TRUE(idle && moving && attacking);
}

}  // namespace
}  // namespace engine

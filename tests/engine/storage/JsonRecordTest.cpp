/*
 * Exercises JsonRecord::Write and JsonRecord::Read through two sample structs, a small one for
 * order and failure cases and a wide one for the spread of member types. Each struct describes
 * itself with a static Fields() tuple pairing a JSON name with a member pointer, and both
 * directions work from that description. The tests write a struct and look for exact text, or read
 * text into an object and inspect its members. Read reports failure by returning false and filling
 * the error string, and the last test also checks that the object it was given is unchanged.
 */
#include "engine/storage/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct Progress {
  int LevelIndex = 0;
  int ClearedLevelNum = 0;
  bool SeMuted = false;
  // The order of this tuple is the order of the written text, which the first test compares as one
  // whole string. The braced Progress{3, 53, true} depends on the declaration order above instead.
  static constexpr auto Fields() {
    return std::tuple{JsonField{"LevelIndex", &Progress::LevelIndex},
                      JsonField{"ClearedLevelNum", &Progress::ClearedLevelNum},
                      JsonField{"SeMuted", &Progress::SeMuted}};
  }
};

// Travels as its integer value: the error table below expects the text "Blue" to be refused for
// not being an integer.
enum class Colour { Purple = 0, Red = 1, Blue = 2 };

struct Everything {
  double totalPlayTime = 0;
  bool vibrationEnabled = true;
  std::vector<std::string> testGroupValues;
  float renderDpi = 0;
  std::int64_t bigNumber = 0;
  std::vector<int> counts;
  std::vector<float> weights;
  Colour colour = Colour::Purple;
  std::string firstOpenTime;
  static constexpr auto Fields() {
    return std::tuple{JsonField{"totalPlayTime", &Everything::totalPlayTime},
                      JsonField{"vibrationEnabled", &Everything::vibrationEnabled},
                      JsonField{"testGroupValues", &Everything::testGroupValues},
                      JsonField{"renderDpi", &Everything::renderDpi},
                      JsonField{"bigNumber", &Everything::bigNumber},
                      JsonField{"counts", &Everything::counts},
                      JsonField{"weights", &Everything::weights},
                      JsonField{"colour", &Everything::colour},
                      JsonField{"firstOpenTime", &Everything::firstOpenTime}};
  }
};

TEST(JsonRecord, WritesCompactMembersInFieldOrder) {
  EXPECT_EQ(JsonRecord::Write(Progress{3, 53, true}), R"({"LevelIndex":3,"ClearedLevelNum":53,"SeMuted":true})");
}

TEST(JsonRecord, FloatsAreWrittenAsTheirShortestText) {
  Everything e;
  // This is the float just below 0.4f, so its shortest text needs eight digits, while 0.4f itself
  // needs only "0.4". Widening to double before printing would turn 0.4f into 0.4000000059604645.
  e.renderDpi = 0.39999998f;
  e.weights = {0.4f, 1.0f, 1e-7f};
  e.totalPlayTime = 0.1;
  std::string text = JsonRecord::Write(e);
  EXPECT_NE(text.find(R"("renderDpi":0.39999998)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("weights":[0.4,1.0,1e-07])"), std::string::npos) << text;
  // The comma inside the pattern pins the end of the number, so 0.10000000000000001 would not
  // match.
  EXPECT_NE(text.find(R"("totalPlayTime":0.1,)"), std::string::npos) << text;
}

TEST(JsonRecord, EveryMemberTypeRoundTrips) {
  Everything e;
  // Each value set here differs from the member's default; otherwise a member lost on the way
  // would still compare equal in `back`.
  e.totalPlayTime = 12345.678901234;
  e.vibrationEnabled = false;
  e.testGroupValues = {"LevelTable_LevelList_20230614_50_3", "", "BossColor_NoOverride"};
  e.renderDpi = 326.5f;
  // This is 2^53 + 1; a detour through double would bring back 9007199254740992.
  e.bigNumber = 9007199254740993;  // not representable as a double
  // 2147483647 is the largest 32-bit int and must pass; the error table below tries one more.
  e.counts = {-1, 0, 2147483647};
  e.weights = {0.1f, -2.5f};
  e.colour = Colour::Blue;
  e.firstOpenTime = "2026-12-23 07:15:04 \"UTC\"";
  Everything back;
  std::string error;
  ASSERT_TRUE(JsonRecord::Read(JsonRecord::Write(e), back, error)) << error;
  EXPECT_EQ(back.totalPlayTime, e.totalPlayTime);
  EXPECT_EQ(back.vibrationEnabled, e.vibrationEnabled);
  EXPECT_EQ(back.testGroupValues, e.testGroupValues);
  EXPECT_EQ(back.renderDpi, e.renderDpi);
  EXPECT_EQ(back.bigNumber, e.bigNumber);
  EXPECT_EQ(back.counts, e.counts);
  EXPECT_EQ(back.weights, e.weights);
  EXPECT_EQ(back.colour, e.colour);
  EXPECT_EQ(back.firstOpenTime, e.firstOpenTime);
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  Progress p;
  std::string error;
  ASSERT_TRUE(JsonRecord::Read(R"({"LevelIndex":7})", p, error)) << error;
  EXPECT_EQ(p.LevelIndex, 7);
  EXPECT_EQ(p.ClearedLevelNum, 0);
  EXPECT_FALSE(p.SeMuted);
  // Reads into the same object again. LevelIndex stays 7 and does not fall back to 0, so an absent
  // member keeps what the object held, not the struct's initial value.
  ASSERT_TRUE(JsonRecord::Read(R"({"Unknown":[1,2],"SeMuted":true})", p, error)) << error;
  EXPECT_EQ(p.LevelIndex, 7);
  EXPECT_TRUE(p.SeMuted);
}

TEST(JsonRecord, NonFiniteFloatsBecomeNullAndReadBackAsNaN) {
  Everything e;
  // JSON has no text for infinity or NaN, so both become null. The distinction is lost: infinity
  // also comes back as NaN.
  e.renderDpi = std::numeric_limits<float>::infinity();
  e.totalPlayTime = std::nan("");
  std::string text = JsonRecord::Write(e);
  EXPECT_NE(text.find(R"("renderDpi":null)"), std::string::npos) << text;
  Everything back;
  std::string error;
  ASSERT_TRUE(JsonRecord::Read(text, back, error)) << error;
  EXPECT_TRUE(std::isnan(back.renderDpi));
  EXPECT_TRUE(std::isnan(back.totalPlayTime));
}

TEST(JsonRecord, InvalidUtf8IsReplacedNotFatal) {
  Everything e;
  // 0xFF never occurs in UTF-8. It is replaced by U+FFFD, whose encoding is EF BF BD. The space
  // after the escape matters, because a directly following "b" would be taken as another hex
  // digit.
  e.firstOpenTime = "bad \xff byte";
  std::string text = JsonRecord::Write(e);
  EXPECT_NE(text.find("bad \xef\xbf\xbd byte"), std::string::npos) << text;
}

TEST(JsonRecord, BadInputIsAnErrorThatNamesTheProblemAndChangesNothing) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // In the first row LevelIndex is valid and comes before the bad member, yet the object must
  // still hold 2 afterwards, so members cannot be stored as they are parsed. 4294967296 is 2^32,
  // which would silently become 0 if cut to 32 bits.
  const Case cases[] = {
      {R"({"LevelIndex":1,"ClearedLevelNum":"53"})", R"(member "ClearedLevelNum" should be an integer)"},
      {R"({"LevelIndex":1.5})", R"(member "LevelIndex" should be an integer)"},
      {R"({"LevelIndex":4294967296})", "out of range"},
      {R"({"LevelIndex":-4294967296})", "out of range"},
      {R"({"SeMuted":1})", R"(member "SeMuted" should be a boolean but is an integer)"},
      {R"({"SeMuted":null})", R"(member "SeMuted" should be a boolean but is null)"},
      {R"({"LevelIndex":3,})", "not valid JSON"},
      {"", "not valid JSON"},
      {R"({"LevelIndex":1e400})", "not valid JSON"},  // too large for the parser: not an exception
      {R"({"LevelIndex":-1e400})", "not valid JSON"},
      {R"({"LevelIndex":1e300})", R"(member "LevelIndex" should be an integer)"},
      {"[1,2,3]", "expected a JSON object but found an array"},
      {R"("text")", "expected a JSON object but found a string"},
  };
  for (const Case& c : cases) {
    Progress p{2, 9, true};
    std::string error;
    EXPECT_FALSE(JsonRecord::Read(c.text, p, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(p.LevelIndex, 2) << c.text;
    EXPECT_EQ(p.ClearedLevelNum, 9) << c.text;
  }
  // Element numbers count from 0: in ["a",3] the 3 is element 1. The valid "a" before it must not
  // reach the object either.
  const Case arrays[] = {
      {R"({"testGroupValues":"a"})", R"(member "testGroupValues" should be an array of strings but is a string)"},
      {R"({"testGroupValues":["a",3]})", R"(member "testGroupValues" element 1 should be a string but is an integer)"},
      {R"({"counts":[1,2147483648]})", R"(member "counts" element 1)"},
      {R"({"colour":"Blue"})", R"(member "colour" should be an integer)"},
      {R"({"renderDpi":"326"})", R"(member "renderDpi" should be a number but is a string)"},
  };
  for (const Case& c : arrays) {
    Everything e;
    e.testGroupValues = {"kept"};
    std::string error;
    EXPECT_FALSE(JsonRecord::Read(c.text, e, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(e.testGroupValues, std::vector<std::string>{"kept"});
  }
}

}  // namespace
}  // namespace engine

/*
 * Feeds runs of booleans to two kinds of watcher and checks which samples are reported as a
 * change. Reports reads IsFlagged after each Watch, so inputs and expected reports match index by
 * index.
 */
#include <gtest/gtest.h>

#include <vector>

#include "utilities/FlagWatcher.h"
#include "utilities/OnceFlagWatcher.h"

namespace {

std::vector<bool> Reports(Utilities::FlagWatcher& w, const std::vector<bool>& inputs) {
  std::vector<bool> out;
  for (bool in : inputs) {
    w.Watch(in);
    out.push_back(w.IsFlagged());
  }
  return out;
}

TEST(FlagWatcher, ReportsEdgesAsConfigured) {
  struct Case {
    bool initial;
    bool onlyTrue;
    std::vector<bool> inputs;
    std::vector<bool> reports;
  };
  // In the first row the value rises at samples one and four and both are reported; the fall at
  // sample three stays silent because of onlyTrue. The last row starts at true, so its first true
  // is no change.
  const std::vector<Case> cases{
      {false, true, {true, true, false, true}, {true, false, false, true}},
      {false, false, {true, true, false, true}, {true, false, true, true}},
      {true, false, {true, true, false, true}, {false, false, true, true}},
      {true, true, {true, false, false}, {false, false, false}},
  };
  for (const Case& c : cases) {
    Utilities::FlagWatcher w(c.initial, c.onlyTrue);
    EXPECT_EQ(Reports(w, c.inputs), c.reports) << "initial " << c.initial << " onlyTrue " << c.onlyTrue;
  }
}

TEST(FlagWatcher, SetValueAndInitClearTheReport) {
  Utilities::FlagWatcher w(false, false);
  w.Watch(true);
  ASSERT_TRUE(w.IsFlagged());
  w.SetValue(true);
  EXPECT_FALSE(w.IsFlagged());
  EXPECT_TRUE(w.CurrentFlag());
  w.Watch(true);
  EXPECT_FALSE(w.IsFlagged());  // no change from the value that was set
  // Init takes the flag back to false, so the next true is a change again.
  w.Init();
  EXPECT_FALSE(w.CurrentFlag());
  w.Watch(true);
  EXPECT_TRUE(w.IsFlagged());
}

TEST(OnceFlagWatcher, ReportsOneRisingEdgeInItsLifetime) {
  Utilities::OnceFlagWatcher w;
  EXPECT_EQ(Reports(w, {false, true, true, false, true}), (std::vector<bool>{false, true, false, false, false}));
  // The last sample was true, yet the flag reads false once the single report is spent.
  EXPECT_FALSE(w.CurrentFlag());
  // Neither Init nor SetValue gives the watcher a second report.
  w.Init();
  w.SetValue(false);
  EXPECT_EQ(Reports(w, {true, false, true}), (std::vector<bool>{false, false, false}));
}

}  // namespace

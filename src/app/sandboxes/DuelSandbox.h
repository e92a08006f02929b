#pragma once
#include <memory>
#include <string>

#include "DuelAutoplayBot.h"
#include "DuelScene.h"
#include "engine/app/Sandbox.h"
#include "engine/core/Object.h"

namespace Sandboxes {

// --sandbox duel [--opponents N] [--opponent TEMPLATE] [--autoplay] [--seed S]: the player's fighter
// against one to three opponents (copies of TEMPLATE, "Participants/Enemy" unless named) on the open
// arena, spawned and driven the way a level does it, until one side is dead. Prints who won, how long
// it took and how the bodies fared. Scenes built on the duel add to its ring and to its line.
class DuelSandbox : public engine::Sandbox {
 public:
  bool Build(engine::AppContext& context) override;
  bool Finished() const override;
  engine::InputSource* AutoplayInput() override { return bot_.get(); }
  void Finish() override;

 protected:
  // What a scene adds to the built duel; false (with the reason) when it cannot.
  virtual bool AddToRing(engine::AppContext&, std::string&) { return true; }
  // The line printed at the end.
  virtual std::string SummaryLine(const DuelReferee& referee) const { return referee.Summary(); }
  // A short name for error lines.
  virtual const char* SceneName() const { return "DuelSandbox"; }

 private:
  engine::Ref<DuelReferee> referee_;
  std::unique_ptr<DuelAutoplayBot> bot_;
};

}  // namespace Sandboxes

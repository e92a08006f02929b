#pragma once
#include <memory>
#include <set>
#include <vector>

namespace Game {
class ParticipantController;
}
namespace MeshVoxelization {
class DestructibleVoxelParts;
}

namespace Sandboxes {

// What a fight did to the bodies in it: parts knocked off, limbs cut, pieces taken in, and how
// often the living fighters stood upright. The counters outlive the fighters they watch.
class FightTally {
 public:
  // Starts watching these fighters (the player first); forgets any earlier ones.
  void Watch(const std::vector<Game::ParticipantController*>& fighters);
  // Once per physics step: counts which living fighters stand upright.
  void CountUpright();

  int PartsBroken() const { return *partsBroken_; }
  int LimbsCut() const { return *limbsCut_; }
  // Living fighters with the spine above half its standing height, in percent of their steps.
  float UprightPercent() const;
  // Parts now on a fighter that it was not born with.
  int PartsAbsorbed() const;
  static int LivingVoxels(const Game::ParticipantController* fighter);

 private:
  struct Entrant {
    const Game::ParticipantController* fighter = nullptr;
    std::set<const MeshVoxelization::DestructibleVoxelParts*> ownParts;
    float standingSpineHeight = 1.0f;
  };
  std::vector<Entrant> entrants_;
  std::shared_ptr<int> partsBroken_ = std::make_shared<int>(0);
  std::shared_ptr<int> limbsCut_ = std::make_shared<int>(0);
  long livingSteps_ = 0;
  long uprightSteps_ = 0;
};

}  // namespace Sandboxes

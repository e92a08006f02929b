#pragma once
#include <string>

namespace Game {

// One pool of hit particles: the template (by resource path) and how many copies to keep.
struct ParticlePoolInfo {
  std::string ParticleBase;
  int PoolNum = 0;
};

}  // namespace Game

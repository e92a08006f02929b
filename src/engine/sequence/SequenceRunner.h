#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"
#include "engine/sequence/Sequence.h"
#include "engine/sequence/SequenceHandle.h"

namespace engine {

class Component;
class GameObject;

// Runs the scene's sequences. Each one belongs to an owner (a component or a scene object):
// it runs at once up to its first wait, and from then on is resumed by the frame loop after the
// per-frame work, before animation. A sequence whose owner is destroyed never resumes again;
// its frame is released on the next pass. An exception that leaves a sequence is logged and
// ends that sequence only.
class SequenceRunner : public SceneSystem {
 public:
  explicit SequenceRunner(Scene& scene);
  ~SequenceRunner() override;

  int Order() const override { return -100; }
  void AfterUpdate() override;

  SequenceHandle Start(Component& owner, Sequence sequence);
  SequenceHandle Start(GameObject& owner, Sequence sequence);
  // A sequence that stops itself (directly or through its owner) ends at its next wait.
  void Stop(const SequenceHandle& handle);
  void StopAll(const Object& owner);

  std::size_t runningCount() const;

 private:
  struct Entry;
  SequenceHandle StartOn(Object& owner, const Component* component, const GameObject* gameObject,
                         const std::string& ownerName, Sequence sequence);
  bool OwnerAlive(const Entry& e) const;
  bool Due(Entry& e) const;
  void Resume(Entry& e);
  void Finish(Entry& e, SequenceStatus status);

  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
};

// The usual way in: the owner's scene runner, created on first use.
SequenceHandle StartSequence(Component& owner, Sequence sequence);
SequenceHandle StartSequence(GameObject& owner, Sequence sequence);
void StopSequence(const SequenceHandle& handle);
void StopAllSequences(Component& owner);
void StopAllSequences(GameObject& owner);

}  // namespace engine

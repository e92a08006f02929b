/*
 * Builds small physics scenes for the tests and steps them without a frame loop. Box makes an
 * object with a collider and, if asked, a body; Steps advances the scene, and an EventLog added to
 * an object records the callbacks it gets meanwhile. Tests then read the log, the transforms or
 * the body.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Counts the physics callbacks its object receives.
struct EventLog : engine::Component {
  int collisionEnter = 0, collisionExit = 0, triggerEnter = 0, triggerExit = 0, jointBreaks = 0;
  float lastBreakForce = 0;
  // Enters are marked + and exits -, and collisions and triggers share this one list, so a test
  // can compare a whole history at once.
  std::vector<std::string> others;  // object names of the other colliders, in order
  engine::Collision lastEnter;
  void OnCollisionEnter(const engine::Collision& c) override {
    ++collisionEnter;
    lastEnter = c;
    others.push_back("+" + c.collider->gameObject().name());
  }
  void OnCollisionExit(const engine::Collision& c) override {
    ++collisionExit;
    others.push_back("-" + c.collider->gameObject().name());
  }
  void OnTriggerEnter(engine::Collider& other) override {
    ++triggerEnter;
    others.push_back("+" + other.gameObject().name());
  }
  void OnTriggerExit(engine::Collider& other) override {
    ++triggerExit;
    others.push_back("-" + other.gameObject().name());
  }
  void OnJointBreak(float force) override {
    ++jointBreaks;
    lastBreakForce = force;
  }
};

// Sizes are full edge lengths: a floor 1 high centred at y = -0.5 has its top at 0. With a parent,
// pos is local to it.
inline engine::GameObject& Box(engine::Scene& s, const std::string& name, engine::Vector3 pos, engine::Vector3 size,
                               bool body, engine::Transform* parent = nullptr) {
  auto& go = s.CreateGameObject(name, parent);
  if (parent)
    go.transform().SetLocalPosition(pos);
  else
    go.transform().SetPosition(pos);
  if (body) go.AddComponent<engine::Rigidbody>();
  go.AddComponent<engine::BoxCollider>().SetSize(size);
  return go;
}

inline engine::Rigidbody& BodyOf(engine::GameObject& go) { return *go.GetComponent<engine::Rigidbody>(); }

inline void Steps(engine::Scene& s, int n) {
  for (int i = 0; i < n; ++i) s.RunFixedUpdate();
}

}  // namespace physics_test

// Orbit placement: where the angles put the target, the two ways of moving them, and the points
// of the drawn orbit.
#include <cmath>

#include "StageTestScene.h"
#include "engine/render/LineRenderer.h"
#include "game/stage/SphericalArrangementController.h"
#include "game/stage/SphericalArrangementLinearUpdater.h"
#include "game/stage/SphericalArrangementPingPongUpdater.h"

namespace StageTest {

using Game::SphericalArrangementController;

class SphericalArrangementTest : public StageTestScene {
 protected:
  // A controller and its behaviour of type B on one object, placing the object "Target".
  template <class B>
  B& MakeOrbit(float radius, float polar, float elevation, SphericalArrangementController*& controller) {
    GameObject& target = scene_.CreateGameObject("Target");
    GameObject& obj = scene_.CreateGameObject("Orbit");
    obj.SetActive(false);
    controller = &obj.AddComponent<SphericalArrangementController>();
    controller->_targetTransform = &target;
    controller->_radius = radius;
    controller->_polar = polar;
    controller->_elevation = elevation;
    B& behaviour = obj.AddComponent<B>();
    controller->_sphericalArrangementBehaviours.emplace_back(&behaviour);
    return behaviour;
  }
  static void Activate(Component& c) { c.gameObject().SetActive(true); }
};

TEST_F(SphericalArrangementTest, TheAnglesPlaceTheTargetOnTheSphereFacingAwayFromTheOrigin) {
  struct Case {
    float radius, polar, elevation;
    Vector3 position;
  } cases[] = {{2, 90, 0, {0, 0, 2}}, {1, 0, 90, {0, 1, 0}}, {3, 180, 0, {-3, 0, 0}}, {2, 0, 30, {std::sqrt(3.0f), 1, 0}}};
  for (const Case& c : cases) {
    SphericalArrangementController* controller = nullptr;
    MakeOrbit<Game::SphericalArrangementLinearUpdater>(c.radius, c.polar, c.elevation, controller);
    controller->UpdateTransform();
    Transform& target = controller->_targetTransform.Get()->transform();
    Vector3 p = target.position();
    EXPECT_NEAR(p.x, c.position.x, 1e-5f) << c.polar << " " << c.elevation;
    EXPECT_NEAR(p.y, c.position.y, 1e-5f) << c.polar << " " << c.elevation;
    EXPECT_NEAR(p.z, c.position.z, 1e-5f) << c.polar << " " << c.elevation;
    Vector3 forward = target.rotation() * Vector3::forward();
    EXPECT_GT(Vector3::Dot(forward, c.position.normalized()), 0.9999f) << "faces away from the origin";
  }
}

TEST_F(SphericalArrangementTest, ALinearUpdaterMovesTheTargetOneStepOfItsSpeedPerPhysicsStep) {
  SphericalArrangementController* controller = nullptr;
  auto& linear = MakeOrbit<Game::SphericalArrangementLinearUpdater>(2, 0, 0, controller);
  linear._movePolarSpeed = 1.0f;
  Activate(linear);
  Step(30);
  EXPECT_NEAR(controller->Polar(), 30.0f, 1e-4f);
  Vector3 p = controller->_targetTransform.Get()->transform().position();
  EXPECT_NEAR(std::atan2(p.z, p.x) * 180.0f / 3.1415927f, 30.0f, 1e-3f);
}

TEST_F(SphericalArrangementTest, OrbitPointsCoverTheSpanWithBothEndsOrStopAtTheLimit) {
  SphericalArrangementController* controller = nullptr;
  MakeOrbit<Game::SphericalArrangementLinearUpdater>(1, 0, 0, controller);
  struct Case {
    float fromPolar, toPolar, dPolar, fromElevation, toElevation, dElevation;
    int max;
    std::size_t count;
  } cases[] = {
      {0, 0, 5, 0, 0, 0, 360, 73},    // a full polar loop, 0 to 360 in steps of 5
      {0, 0, 5, 0, 0, 0, 20, 20},     // cut at the limit
      {10, 40, 1, 0, 0, 0, 360, 31},  // an arc
      {0, 0, 0, 0, 0, 0, 360, 1},     // nothing moves: one point
      {0, 0, 0, 20, 20, 10, 360, 37}, // a loop of elevation
  };
  for (const Case& c : cases) {
    auto points = controller->GetOrbitPositions(c.fromPolar, c.toPolar, c.dPolar, c.fromElevation, c.toElevation,
                                                c.dElevation, c.max);
    EXPECT_EQ(points.size(), c.count) << c.fromPolar << ".." << c.toPolar << " step " << c.dPolar;
    for (const Vector3& p : points) EXPECT_NEAR(p.magnitude(), 1.0f, 1e-5f);
  }
}

TEST_F(SphericalArrangementTest, APingPongUpdaterSwingsOutByItsRangeAndBackOncePerPeriod) {
  SphericalArrangementController* controller = nullptr;
  auto& swing = MakeOrbit<Game::SphericalArrangementPingPongUpdater>(2, 20, 5, controller);
  swing._movePolarRange = 10.0f;
  swing._polarPingPongPeriod = 1.0f;
  swing._moveElevationRange = 0.0f;
  Activate(swing);
  Step(25);  // 0.5 s
  EXPECT_NEAR(controller->Polar(), 30.0f, 0.5f);
  EXPECT_NEAR(controller->Elevation(), 5.0f, 1e-4f);
  Step(24);  // the last step of the period starts at 0.96 s: 0.8 degrees short of home
  EXPECT_NEAR(controller->Polar(), 20.0f, 1.0f);
  Step(26);  // halfway through the second swing
  EXPECT_NEAR(controller->Polar(), 30.0f, 0.5f);
}

TEST_F(SphericalArrangementTest, TheOrbitLineIsDrawnWhenTheStageStarts) {
  SphericalArrangementController* controller = nullptr;
  auto& linear = MakeOrbit<Game::SphericalArrangementLinearUpdater>(2, 0, 0, controller);
  linear._moveElevationSpeed = -2.0f;  // the line follows the size of the step, not its sign
  auto& line = linear.gameObject().AddComponent<LineRenderer>();
  linear._orbitLineRenderer = &line;
  Activate(linear);
  Step();
  // A loop of elevation in steps of 2 x 5 degrees.
  EXPECT_EQ(line.positionCount(), 37);
}

}  // namespace StageTest

#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "game/fighters/FacialExpressionInfo.h"
#include "game/fighters/FacialExpressionTypes.h"
#include "utilities/Timer.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace MeshVoxelization {

class DestructibleVoxelProxyBlockHead;

// The face on a fighter's head block. It shows a face by putting that face's picture on its own
// copy of the face material. A damaged face goes back to the default one after a moment; the
// dead face stays for good.
class FacialExpressionController : public engine::Component {
 public:
  // Authored. Without a head block the one this object or a parent carries is used.
  engine::Ref<DestructibleVoxelProxyBlockHead> _destructibleVoxelProxyBlockHead;
  engine::Ref<engine::MeshRenderer> _faceMeshRenderer;
  std::vector<FacialExpressionInfo> _facialExpressionInfos;
  float _autoChangeDefaultFacialExpressionDuration = 1.0f;

  void ChangeDefaultFacialExpression() { ChangeFacialExpression(FacialExpressionTypes::Default); }
  void ChangeDamagedFacialExpression() { ChangeFacialExpression(FacialExpressionTypes::Damaged); }
  void ChangeDeadFacialExpression() { ChangeFacialExpression(FacialExpressionTypes::Dead); }

  FacialExpressionTypes CurrentFacialType() const { return _currentFacialType; }
  // The face material this controller shows its faces on (null without a face renderer).
  const engine::Material* FacialExpressionMaterialInstance() const { return _facialExpressionMaterialInstance; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ChangeFacialExpression(FacialExpressionTypes type);
  void LoadTextures();

  engine::Quaternion _initialLocalRotation;
  engine::Material* _facialExpressionMaterialInstance = nullptr;
  std::unique_ptr<Utilities::Timer> _autoChangeDefaultFacialExpressionTimer;
  FacialExpressionTypes _currentFacialType = FacialExpressionTypes::Default;
};

}  // namespace MeshVoxelization

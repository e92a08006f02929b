/*
 * Binds the names used in camera templates to the enums, structs and components of the camera
 * code. Enums and plain structs are registered ahead of the types that hold them, ending with the
 * components that a template puts on objects. RegisterEngineTypes calls this as one step of its
 * own registration. The strings are what content spells out, so changing one breaks the templates
 * that use it, while renaming a C++ member does not.
 */
#include "engine/content/CameraTypes.h"

#include "engine/assets/FieldCodec.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"

namespace engine {

void RegisterCameraTypes() {
  RegisterEnum<VirtualCamera::Body>(
      {{"None", VirtualCamera::Body::None}, {"FollowOffset", VirtualCamera::Body::FollowOffset}, {"Framing", VirtualCamera::Body::Framing}});
  RegisterEnum<VirtualCamera::Aim>({{"None", VirtualCamera::Aim::None}, {"LookAt", VirtualCamera::Aim::LookAt}});
  RegisterEnum<FramingBody::FramingMode>({{"Horizontal", FramingBody::FramingMode::Horizontal},
                                          {"Vertical", FramingBody::FramingMode::Vertical},
                                          {"HorizontalAndVertical", FramingBody::FramingMode::HorizontalAndVertical}});
  RegisterEnum<FramingBody::AdjustmentMode>({{"DollyOnly", FramingBody::AdjustmentMode::DollyOnly},
                                             {"ZoomOnly", FramingBody::AdjustmentMode::ZoomOnly},
                                             {"DollyThenZoom", FramingBody::AdjustmentMode::DollyThenZoom}});
  // Plain data bound member by member; nothing here checks ranges, such as the near plane lying
  // before the far one.
  RegisterType<LensSettings>("engine::LensSettings")
      .Field("fieldOfView", &LensSettings::fieldOfView)
      .Field("nearClipPlane", &LensSettings::nearClipPlane)
      .Field("farClipPlane", &LensSettings::farClipPlane);
  // Not a component: it is written as the nested "framing" value of a virtual camera.
  RegisterType<FramingBody>("engine::FramingBody")
      .Field("trackedObjectOffset", &FramingBody::trackedObjectOffset)
      .Field("cameraDistance", &FramingBody::cameraDistance)
      .Field("damping", &FramingBody::damping)
      .Field("groupFramingSize", &FramingBody::groupFramingSize)
      .Field("framingMode", &FramingBody::framingMode)
      .Field("adjustmentMode", &FramingBody::adjustmentMode)
      .Field("minimumDistance", &FramingBody::minimumDistance)
      .Field("maximumDistance", &FramingBody::maximumDistance)
      .Field("minimumFOV", &FramingBody::minimumFOV)
      .Field("maximumFOV", &FramingBody::maximumFOV);
  // The two targets are references to other objects and sit in private members, so they go through
  // the setters that take a GameObject. The computed state, damping history and activation stamp
  // are left out, as they belong to the running camera.
  RegisterType<VirtualCamera>("engine::VirtualCamera")
      .Field("priority", &VirtualCamera::priority)
      .Field("lens", &VirtualCamera::lens)
      .Field("body", &VirtualCamera::body)
      .Field("aim", &VirtualCamera::aim)
      .Field("framing", &VirtualCamera::framing)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("followDamping", &VirtualCamera::followDamping)
      .RefProperty("follow", &VirtualCamera::SetFollowObject)
      .RefProperty("lookAt", &VirtualCamera::SetLookAtObject);
  RegisterEnum<TargetGroup::PositionMode>(
      {{"GroupCenter", TargetGroup::PositionMode::GroupCenter}, {"GroupAverage", TargetGroup::PositionMode::GroupAverage}});
  // The member list is not bound here; code fills it through AddMember or SetTargets.
  RegisterType<TargetGroup>("engine::TargetGroup").Field("positionMode", &TargetGroup::positionMode);
  using Style = CameraBlendDefinition::Style;
  RegisterEnum<Style>({{"Cut", Style::Cut}, {"Linear", Style::Linear}, {"EaseInOut", Style::EaseInOut},
                       {"EaseIn", Style::EaseIn}, {"EaseOut", Style::EaseOut}});
  RegisterType<CameraBlendDefinition>("engine::CameraBlendDefinition")
      .Field("style", &CameraBlendDefinition::style)
      .Field("time", &CameraBlendDefinition::time);
  RegisterType<CustomCameraBlend>("engine::CustomCameraBlend")
      .Field("from", &CustomCameraBlend::from)
      .Field("to", &CustomCameraBlend::to)
      .Field("blend", &CustomCameraBlend::blend);
  // These three are the settings; the live camera and the progress of a blend are worked out by
  // the brain as it runs.
  RegisterType<CameraBrain>("engine::CameraBrain")
      .Field("defaultBlend", &CameraBrain::defaultBlend)
      .Field("customBlends", &CameraBrain::customBlends)
      .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace engine

#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "game/fighters/FighterSwitches.h"
#include "game/match/LevelSwitches.h"
#include "services/SystemService.h"
#include "ui/UISwitches.h"

namespace Game {

// The game's own A/B tests as the service framework sees them, the values drawn for this
// installation, and the game-side switches with their fixed defaults. Registered in the service
// locator as itself and as the switches the fighters, the levels and the screens read (Register
// below).
class ABTestParameters : public FighterSwitches, public LevelSwitches, public UISwitches {
 public:
  using AbTestEntry = Orvane::HyperCasual::SystemService::AbTestEntry;

  // Slots of the entry table; empty slots carry no test.
  enum class ABTest { LevelTable = 0, CameraController = 1, BossColor = 4, ConnectionTimeCheck = 8, Count = 9 };

  static constexpr const char* DEFAULT_LEVEL_TABLE_NAME = "LevelList_20230614_50_3";
  static constexpr const char* DEFAULT_BOSS_COLOR = "Blue";
  static constexpr const char* NO_OVERRIDE_BOSS_COLOR = "NoOverride";
  static constexpr bool DEFAULT_SE_MUTED = true;
  static constexpr bool DEFAULT_SKYBOX_SHIFT = true;
  static constexpr bool DEFAULT_CONNECTION_TIME_CHECK = true;

  ABTestParameters();

  // Registers the table under its own type, FighterSwitches, LevelSwitches and UISwitches.
  static void Register(const std::shared_ptr<ABTestParameters>& parameters, bool allowOverride);

  Orvane::HyperCasual::SystemService::AbTestEntries AbTestEntries() const { return _abTestEntries; }

  // Reads the drawn values; called once, after the framework has assigned the groups.
  void InitializeParameters(const Orvane::HyperCasual::SystemService& systemService);

  const std::string& LevelTableName() const { return _levelTableName; }
  const std::string& CameraControllerName() const override { return _cameraControllerName; }
  const std::string& BossColor() const { return _bossColor; }
  bool AttackingDamage() const override { return _attackingDamage; }
  bool ParticipantNames() const override { return _participantNames; }
  // A fixed switch in the game; development scenes turn the name plates on.
  void SetParticipantNames(bool shown) { _participantNames = shown; }
  bool SeMuted() const { return _seMuted; }
  bool SkyboxShift() const { return _skyboxShift; }
  bool ConnectionTimeCheck() const { return _connectionTimeCheck; }
  void SetConnectionTimeCheck(bool enabled) { _connectionTimeCheck = enabled; }

 private:
  const std::optional<AbTestEntry>& Entry(ABTest slot) const { return _abTestEntries[static_cast<std::size_t>(slot)]; }

  std::array<std::optional<AbTestEntry>, static_cast<std::size_t>(ABTest::Count)> _abTestEntries;
  std::string _levelTableName = DEFAULT_LEVEL_TABLE_NAME;
  std::string _cameraControllerName = DEFAULT_CAMERA_CONTROLLER_NAME;
  std::string _bossColor = DEFAULT_BOSS_COLOR;
  bool _attackingDamage = true;
  bool _participantNames = false;
  bool _seMuted = DEFAULT_SE_MUTED;
  bool _skyboxShift = DEFAULT_SKYBOX_SHIFT;
  bool _connectionTimeCheck = DEFAULT_CONNECTION_TIME_CHECK;
};

}  // namespace Game

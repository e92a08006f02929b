#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Scene;
}

namespace Orvane::HyperCasual {

// The key set of the advertisement mediation and attribution SDKs. The framework never names the
// game's key class: the game registers its class derived from AdKeys once, and Instantiate makes
// a new instance of it. Every value is empty (nothing) in the base class.
class AdKeys {
 public:
  virtual ~AdKeys() = default;

  virtual std::optional<std::string> MediationSdkKey() const { return std::nullopt; }
  virtual std::optional<std::string> InterstitialAdUnitId() const { return std::nullopt; }
  virtual std::optional<std::string> RewardedAdUnitId() const { return std::nullopt; }
  virtual std::optional<std::string> BannerAdUnitId() const { return std::nullopt; }
  virtual std::optional<std::string> AttributionAppToken() const { return std::nullopt; }
  virtual std::optional<std::string> AttributionEngagementEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AttributionGenericEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AttributionLevelEndEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AttributionLevelLoopEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AttributionLevelStartEventToken() const { return std::nullopt; }
  virtual std::optional<std::string> AttributionSessionStartEventToken() const { return std::nullopt; }

  // A new instance of the registered derived class, which may read its values from the scene's
  // content; without a registration the base class, after an error line.
  static std::unique_ptr<AdKeys> Instantiate(engine::Scene* scene = nullptr);

  using Factory = std::function<std::unique_ptr<AdKeys>(engine::Scene*)>;
  // Registers the game's key class; the first registration wins, later ones are ignored.
  static void RegisterDerived(std::string typeName, Factory factory);
  static bool HasDerived();
  // Forgets the registration (tests).
  static void ClearRegistration();
};

// A value that is present and not empty.
inline bool HasValue(const std::optional<std::string>& v) { return v && !v->empty(); }

}  // namespace Orvane::HyperCasual

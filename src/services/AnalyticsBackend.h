#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class AnalyticsSdk;
class AttributionSdk;
}  // namespace engine

namespace Orvane::HyperCasual {

// The framework's event pipe: events wait in order until the analytics SDK has started and a user
// property has been set, then go out (the user property first). Each event is mirrored to the
// attribution SDK when a generic event token is configured. Nothing is sent for players in China.
class AnalyticsBackend {
 public:
  enum class EventType { AppOpen = 0, LevelStart = 1, LevelEnd = 2, Custom = 3 };

  struct Param {
    enum class Type { LevelName = 0, Index = 1, Custom = 2 };
    enum class ValueType { Int = 0, Float = 1, String = 2 };
    static constexpr std::size_t kMaxStringLength = 99;

    Type type = Type::Custom;
    ValueType valueType = ValueType::Int;
    std::string customName;
    std::string stringValue;
    std::int64_t intValue = 0;
    double floatValue = 0.0;

    Param(Type t, std::int64_t v) : type(t), valueType(ValueType::Int), intValue(v) {}
    Param(Type t, int v) : Param(t, static_cast<std::int64_t>(v)) {}
    Param(Type t, double v) : type(t), valueType(ValueType::Float), floatValue(v) {}
    Param(Type t, const std::string& v) : type(t), valueType(ValueType::String), stringValue(Cut(v)) {}
    Param(Type t, const char* v) : Param(t, std::string(v ? v : "")) {}
    Param(std::string name, std::int64_t v) : Param(Type::Custom, v) { customName = std::move(name); }
    Param(std::string name, int v) : Param(std::move(name), static_cast<std::int64_t>(v)) {}
    Param(std::string name, double v) : Param(Type::Custom, v) { customName = std::move(name); }
    Param(std::string name, const std::string& v) : Param(Type::Custom, v) { customName = std::move(name); }
    Param(std::string name, const char* v) : Param(std::move(name), std::string(v ? v : "")) {}

    // The first 99 characters (whole UTF-8 characters, never half of one).
    static std::string Cut(const std::string& text);
  };

  struct Event {
    EventType type = EventType::Custom;
    std::optional<std::string> customName;  // only for Custom
    std::vector<Param> parameters;
  };

  struct UserProperty {
    std::vector<std::pair<std::string, std::string>> pairs;
    bool Sent = false;
  };

  AnalyticsBackend(std::string attributionEventToken, engine::AnalyticsSdk& analytics, engine::AttributionSdk& attribution);

  void Initialize(bool isInChina);
  void AddEvent(EventType type, std::vector<Param> parameters = {});
  void AddEvent(const std::string& customName, std::vector<Param> parameters = {});
  void AddErrorEvent(const std::string& message);
  void SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs);

  bool AnalyticsInitializing() const { return analyticsInitializing; }
  bool AnalyticsReady() const { return analyticsReady; }
  std::size_t QueuedEventCount() const { return eventQueue.size(); }

  // Names an event carries towards the attribution SDK ("app_open", ..., or the custom name).
  static std::string AttributionEventName(const Event& e);
  // Adds the parameter to an attribution event's callback parameters (skipped without a key).
  static void AddToAttributionEvent(const Param& p, std::vector<std::pair<std::string, std::string>>& out);

 private:
  void Enqueue(Event e);
  void TrySendAnalytics();
  void SendEvent(const Event& e);
  void SendUserProperty(UserProperty& p);
  void SendToAttribution(const Event& e);

  bool analyticsInitializing = true;
  bool analyticsReady = false;
  std::deque<Event> eventQueue;
  std::unique_ptr<UserProperty> userProperty;
  std::string attributionEventToken;
  engine::AnalyticsSdk& analytics_;
  engine::AttributionSdk& attribution_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Orvane::HyperCasual

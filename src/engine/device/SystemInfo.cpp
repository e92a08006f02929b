/*
 * Reports the build's version and product strings, the user's language and the current time. The
 * language comes from environment variables read on each call and passed through the locale
 * parser; nothing is cached.
 */
#include "engine/device/SystemInfo.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifndef CRUMBLE_APP_VERSION
// Used when the build does not define its own value.
#define CRUMBLE_APP_VERSION "0.0.0"
#endif
#ifndef CRUMBLE_PRODUCT_NAME
#define CRUMBLE_PRODUCT_NAME "Crumbleduel"
#endif

namespace engine {

const char* SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::English: return "English";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Other: return "Other";
    // Leaves the switch for the shared return below, which also covers values outside the enum.
    case SystemLanguage::Unknown: break;
  }
  return "Unknown";
}

SystemLanguage SystemInfo::LanguageFromLocale(const std::string& locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::Unknown;
  // The language ends at the first separator: "ja_JP.UTF-8" gives "ja", and a bare "ja" is taken
  // whole because find_first_of returns npos.
  std::string lang = locale.substr(0, locale.find_first_of("_.@"));
  std::string region;
  // Two letters after the underscore, so "zh_TW.UTF-8" gives "TW"; without an underscore the
  // region stays empty and "zh" falls through to plain Chinese.
  if (auto us = locale.find('_'); us != std::string::npos) region = locale.substr(us + 1, 2);
  if (lang == "en") return SystemLanguage::English;
  if (lang == "ja") return SystemLanguage::Japanese;
  if (lang == "zh") {
    if (region == "CN" || region == "SG") return SystemLanguage::ChineseSimplified;
    if (region == "TW" || region == "HK" || region == "MO") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
  }
  if (lang == "ko") return SystemLanguage::Korean;
  if (lang == "fr") return SystemLanguage::French;
  if (lang == "de") return SystemLanguage::German;
  if (lang == "es") return SystemLanguage::Spanish;
  return SystemLanguage::Other;
}

SystemLanguage SystemInfo::Language() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // An empty variable counts as unset. The first non-empty one decides, even when it is "C" and
    // yields Unknown.
    if (v && *v) return LanguageFromLocale(v);
  }
  return SystemLanguage::Unknown;
}

std::string SystemInfo::ApplicationVersion() { return CRUMBLE_APP_VERSION; }
std::string SystemInfo::ProductName() { return CRUMBLE_PRODUCT_NAME; }
std::string SystemInfo::EngineVersion() { return std::string("crumble-engine ") + CRUMBLE_APP_VERSION; }

std::string SystemInfo::UtcNowText() {
  using namespace std::chrono;
  // One reading supplies both the seconds and the milliseconds, so the two parts belong to the
  // same instant.
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  // The remainder of the epoch milliseconds is the fraction of the second; %03d pads 7 to "007",
  // keeping the text at a fixed width.
  std::snprintf(out, sizeof out, "%s.%03dZ", date, static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000));
  return out;
}

}  // namespace engine

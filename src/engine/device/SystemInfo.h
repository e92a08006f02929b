#pragma once
#include <string>

namespace engine {

enum class SystemLanguage { Unknown, English, Japanese, Chinese, ChineseSimplified, ChineseTraditional, Korean, French, German, Spanish, Other };
const char* SystemLanguageName(SystemLanguage language);

// Facts about the device and the build that the services report or show.
class SystemInfo {
 public:
  // From the locale (LC_ALL, LC_MESSAGES, LANG, in that order): "ja_JP.UTF-8" is Japanese,
  // "zh_CN" and "zh_SG" Chinese Simplified, "zh_TW" and "zh_HK" Chinese Traditional, "zh" Chinese.
  static SystemLanguage Language();
  static SystemLanguage LanguageFromLocale(const std::string& locale);
  static std::string ApplicationVersion();
  static std::string ProductName();
  static std::string EngineVersion();
  // The current UTC date and time, "2026-12-23T07:16:59.123Z".
  static std::string UtcNowText();
};

}  // namespace engine

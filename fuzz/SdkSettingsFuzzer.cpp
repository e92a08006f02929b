// The --sdk-settings file: settings either read or are refused naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/sdk/SdkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto settings = engine::SdkSettings::FromText(text, "sdk.json", error);
  if (!settings && error.rfind("sdk.json: ", 0) != 0) std::abort();
  if (settings && !(settings->screen.width > 0 && settings->screen.height > 0 && settings->screen.dpi > 0)) std::abort();
  return 0;
}

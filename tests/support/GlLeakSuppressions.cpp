// Test programs that start Mesa's software GL driver link this file, and so does the game in a
// sanitizer build: the driver keeps a few allocations until exit (compiled shaders, its thread
// pool); they are not ours to free. Only Mesa's libraries are named, so a leak of ours still shows.
#include <dlfcn.h>
#include <link.h>

#include <string>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libgallium\nleak:libglapi.so\n";
}

namespace {

// eglTerminate unloads Mesa's EGL library and its driver; a leak report made after that cannot
// name the library an allocation came from, and the suppressions above cannot match it. Loaded
// here once with RTLD_NODELETE (the driver from the "dri" folder beside the EGL library), both
// stay mapped until the process ends.
bool KeepMesaLoaded() {
  void* egl = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
  link_map* map = nullptr;
  if (!egl || dlinfo(egl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return false;
  const std::string path = map->l_name;
  const std::string driver = path.substr(0, path.rfind('/') + 1) + "dri/swrast_dri.so";
  return dlopen(driver.c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr;
}

[[maybe_unused]] const bool kMesaKeptLoaded = KeepMesaLoaded();

}  // namespace

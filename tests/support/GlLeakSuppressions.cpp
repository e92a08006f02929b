// Test programs that start Mesa's software GL driver link this file, and so does the game in a
// sanitizer build: the driver keeps a few allocations until exit (compiled shaders, its thread
// pool); they are not ours to free. Only Mesa's libraries are named, so a leak of ours still shows.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libgallium\nleak:libglapi.so\n";
}

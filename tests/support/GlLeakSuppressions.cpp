// Test programs that start Mesa's software GL driver link this file: the driver keeps a few
// allocations until exit (compiled shaders, its thread pool); they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libgallium\nleak:libglapi.so\n";
}

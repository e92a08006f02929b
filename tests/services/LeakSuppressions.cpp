// The offscreen look tests start Mesa's software driver, which keeps a few allocations until
// exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libgallium\nleak:libglapi.so\n";
}

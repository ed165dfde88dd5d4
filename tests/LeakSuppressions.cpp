// Allocations that the leak checker reports inside the system's GL driver when its context is destroyed; they
// belong to the driver, not to us.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\n";
}

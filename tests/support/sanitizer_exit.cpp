// Linked into every test program. A test runs as pid 1 of its sandbox's PID
// namespace, where the kernel drops a signal whose action is the default, so
// abort() cannot end it: a sanitizer's failure (a leak found at exit, the
// leak checker's own fatal error, any report with abort_on_error=1) faults
// in abort(), reports that fault and then spins in the sanitizer's guard
// against dying twice until ctest's time-out. The report is out by the time
// the death callback runs: end there, at once, with a failure status.
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>

namespace {

void endAtOnce() {
    if (getpid() == 1)
        _exit(1);
}

struct Install {
    Install() { __sanitizer_set_death_callback(endAtOnce); }
} install;

} // namespace

// The runtime's __tls_get_addr interceptor (GCC up to 13, LLVM up to 16)
// takes a dynamic TLS block whose start happens to lie 16 bytes into a page
// for one with an old glibc header and hands the leak checker a bogus range:
// its tracer faults at exit ("Tracer caught signal 11") in a test that passed.
extern "C" const char *__asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

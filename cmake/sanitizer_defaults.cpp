// Compiled into every program and test program of a sanitizer build, so
// that they run with these options however they are started (ASAN_OPTIONS
// given at run time still wins, flag by flag).
//
// Not following __tls_get_addr: this GCC's LeakSanitizer then guesses a
// dynamic TLS block's bounds from a header that glibc no longer writes, and
// when the block (an ordinary heap chunk here, scanned as one anyway) starts
// 16 bytes into a page it reads a made-up range and crashes at exit.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Linked into every test executable: sanitizer settings, so a test binary
// behaves the same under CTest and run by hand.

extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }

// Third-party libraries (Mesa, SDL, GTK, ...) keep allocations until exit.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" KELVO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

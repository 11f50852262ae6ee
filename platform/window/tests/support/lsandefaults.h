#pragma once
// Leak checks of a test that starts SDL or a GL driver read the project's
// suppression file (third-party libraries only) even when the runner passes
// no LSAN_OPTIONS. Include from exactly one source of a test executable.

#ifndef KELVO_LSAN_SUPPRESSIONS
#error "KELVO_LSAN_SUPPRESSIONS must name the suppression file"
#endif

extern "C" const char* __lsan_default_options() {
    return "suppressions=" KELVO_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

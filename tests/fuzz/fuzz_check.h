#pragma once
// A broken promise in a harness: print it and abort, so the fuzzer saves the input.
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

// Bad input is reported in the log, line after line: a harness keeps it off standard error.
inline void quietLog() {
    static const bool done = [] {
        engine::Log::setQuiet(true);
        return true;
    }();
    (void)done;
}

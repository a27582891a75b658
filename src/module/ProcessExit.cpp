#include "ProcessExit.h"

#include <cxxabi.h>
#include <cstdio>

namespace module {

namespace {

// A one-byte memory stream, positioned after its byte, that the C library rewinds at exit. The
// rewind is registered without this library's handle, so dlclose never runs it (only exit does),
// and both the function and the stream belong to the C library, so they are still there at exit
// when this library was unloaded before. One stream per load is left open on purpose.
std::FILE* g_exitMarker = nullptr;

void rewindAtExit(std::FILE* stream) {
    // rewind(FILE*) called as void(void*): a pointer parameter, the same call on every ABI we
    // build for.
    using ExitHandler = void (*)(void*);
    abi::__cxa_atexit(reinterpret_cast<ExitHandler>(&std::rewind), stream, nullptr);
}

}  // namespace

void watchProcessExit() {
    g_exitMarker = fmemopen(nullptr, 1, "w+");
    if (!g_exitMarker) return;  // out of memory: every unload is then taken for a dlclose
    std::fputc('x', g_exitMarker);
    std::fflush(g_exitMarker);
    rewindAtExit(g_exitMarker);
}

bool processIsExiting() {
    return g_exitMarker && std::ftell(g_exitMarker) == 0;
}

}  // namespace module

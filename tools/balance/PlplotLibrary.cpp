/*
 * Loads the PLplot shared library at run time and fills one process-wide table of its functions,
 * which Plplot() hands out once Open has succeeded.
 */
#include "tools/balance/PlplotLibrary.h"

#include <dlfcn.h>

#include <cassert>

namespace {

PlplotLibrary gLibrary;
bool gOpen = false;
bool gTried = false;
std::string gError;

constexpr const char* kName = "libplplot.so.17";

bool Resolve(PlplotLibrary& lib, std::string& error) {
    // Kept open for the rest of the process; global, so that the output
    // drivers PLplot loads itself find its symbols.
    void* handle = dlopen(kName, RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        // dlerror can return null, which must not be appended to a std::string.
        const char* why = dlerror();
        error = std::string("cannot load PLplot (") + kName + "): " + (why ? why : "not found");
        return false;
    }
// The member's name doubles as the symbol looked up, so both must be spelled alike; the first one
// missing ends Resolve.
#define PD_PLPLOT_LOOKUP(name)                                                \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name));    \
    if (!lib.name) {                                                          \
        error = std::string("PLplot (") + kName + ") has no function " #name; \
        return false;                                                         \
    }
    PD_PLPLOT_FUNCTIONS(PD_PLPLOT_LOOKUP)
#undef PD_PLPLOT_LOOKUP
    return true;
}

}  // namespace

bool PlplotLibrary::Open(std::string& error) {
    if (!gTried) {
        // Set before the attempt, so a failure is final too: later calls return the stored message
        // without loading again.
        gTried = true;
        gOpen = Resolve(gLibrary, gError);
    }
    if (!gOpen) error = gError;
    return gOpen;
}

const PlplotLibrary& Plplot() {
    assert(gOpen && "Plplot(): PlplotLibrary::Open must succeed before PLplot is called");
    return gLibrary;
}

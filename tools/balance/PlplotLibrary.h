#pragma once
// PLplot opened when the balance chart is drawn instead of linked: only the
// simulator's chart uses it, and linking it made every start of the game
// (a headless duel included) map and relocate its fifteen libraries. The
// chart calls PLplot through Plplot().

#include <plplot.h>

#include <string>

// clang-format off
#define PD_PLPLOT_FUNCTIONS(X) \
    X(c_pladv) \
    X(c_plbox) \
    X(c_plcol0) \
    X(c_plend1) \
    X(c_plerry) \
    X(c_plfill) \
    X(c_plinit) \
    X(c_pllab) \
    X(c_pllegend) \
    X(c_plline) \
    X(c_pllsty) \
    X(c_plmkstrm) \
    X(c_plpoin) \
    X(c_plschr) \
    X(c_plscol0) \
    X(c_plscolbg) \
    X(c_plsdev) \
    X(c_plsetopt) \
    X(c_plsfnam) \
    X(c_plvpor) \
    X(c_plwidth) \
    X(c_plwind)
// clang-format on

struct PlplotLibrary {
#define PD_PLPLOT_POINTER(name) decltype(&::name) name = nullptr;
    PD_PLPLOT_FUNCTIONS(PD_PLPLOT_POINTER)
#undef PD_PLPLOT_POINTER

    // Opens PLplot and resolves every function once; true when they are
    // all there, else false with the missing library or function in
    // `error` (and the same answer on every later call).
    static bool Open(std::string& error);
};

// The table; only valid once PlplotLibrary::Open returned true.
const PlplotLibrary& Plplot();

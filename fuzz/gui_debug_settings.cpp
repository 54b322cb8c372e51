// Settings of the GUI debugger (debug/GUIDebugSettings): any text is parsed
// or refused with one line naming the file; parsed sizes are usable.

#include <cmath>

#include "debug/GUIDebugSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = "GUIDebugSettings.json";
    GUIDebugSettings settings;
    std::string error;
    if (!GUIDebugSettings::Parse(fuzz::AsText(data, size), name, settings, error)) {
        fuzz::CheckErrorLine(error, name);
        return 0;
    }
    fuzz::Check(error.empty(), "accepted with an error: " + error);
    fuzz::Check(std::isfinite(settings.guiItemHeight) && settings.guiItemHeight > 0.0f &&
                    std::isfinite(settings.guiItemWidth) && settings.guiItemWidth > 0.0f,
                "item size not above 0");
    fuzz::Check(settings.guiStyle.fontSize >= GUIDebugSettings::MinFontSize, "font too small");
    return 0;
}

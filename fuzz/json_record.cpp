// Records kept as JSON (services/JsonSaver.h).

#include "fuzz/SaverTarget.h"
#include "services/JsonSaver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

// RunSaver compares this name with the saver's own path, so the two must agree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::RunSaver<JsonSaver<FuzzRecord>>(data, size, "data.json");
}

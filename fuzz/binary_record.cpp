// Records kept in the portable binary form (services/BinarySaver.h, read
// through services/BoundedBinaryInputArchive.h).

#include "fuzz/SaverTarget.h"
#include "services/BinarySaver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::RunSaver<BinarySaver<FuzzRecord>>(data, size, "data.bin");
}

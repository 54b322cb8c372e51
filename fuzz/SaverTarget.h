#pragma once
// One fuzz input as the saver's whole record file: loaded, or refused with a
// logged error naming the file; a loaded record saves, and loads back equal.

#include <exception>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/Records.h"

namespace fuzz {

template <class Saver>
int RunSaver(const std::uint8_t* data, std::size_t size, const char* fileName) {
    static const std::filesystem::path dir = [] {
        const auto d = ScratchDir() / "records";
        std::filesystem::create_directories(d);
        engine::Paths::SetDataDir(d);
        return d;
    }();
    static Saver saver;
    const std::filesystem::path path = dir / fileName;
    Check(saver.GetPath() == path, "the saver does not use the scratch folder");
    WriteBytes(path, AsText(data, size));

    FuzzRecord loaded;
    {
        engine::LogCapture log;
        try {
            loaded = saver.Load();
        } catch (const std::exception&) {
            Check(log.Contains(path.string()), "a refused record file is not named in the log");
            return 0;
        }
    }
    saver.Save(&loaded);
    const FuzzRecord reloaded = saver.Load();
    Check(Fingerprint(loaded) == Fingerprint(reloaded), "a record changed across save and reload");
    return 0;
}

}  // namespace fuzz

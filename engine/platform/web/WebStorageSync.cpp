#include <emscripten/emscripten.h>

#include "engine/platform/StorageSync.h"
#include "engine/runtime/AtomicFile.h"
#include "engine/runtime/Settings.h"

namespace engine {

void StorageSync::Start() {
    // web/storage.js mirrors the folder to the browser's storage.
    SetFileWrittenHook([] {
        EM_ASM({
            if (typeof paintduelSync == 'function') paintduelSync();
        });
    });
}

void StorageSync::RunJoined(const std::function<void()>& work) {
    work();
}

}  // namespace engine

// Called by the page (web/storage.js) when the stored settings changed under
// this tab (another tab wrote): they are read again from the data folder,
// which the page has updated.
extern "C" EMSCRIPTEN_KEEPALIVE void paintduel_storage_changed() {
    const std::filesystem::path file = engine::Settings::FilePath();
    if (!file.empty()) engine::Settings::Open(file.parent_path());
}

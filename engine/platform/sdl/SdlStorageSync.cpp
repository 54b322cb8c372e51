#include <thread>

#include "engine/platform/StorageSync.h"

namespace engine {

// The data folder is on disk: a completed write is kept already.
void StorageSync::Start() {}

void StorageSync::RunJoined(const std::function<void()>& work) {
    std::thread worker(work);
    worker.join();
}

}  // namespace engine

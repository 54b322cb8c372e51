#pragma once
// The data folder beyond this process, as the platform keeps it. On the
// desktop the folder is on disk, and a completed write (AtomicFile) is kept
// already. In the browser the folder lives in the page's memory and is kept
// in the browser's storage, which every tab of the page shares: after each
// completed write the tab takes the storage's lock, reads what is stored,
// merges the settings key by key (the keys this tab changed since it last
// read them over what the others stored) and writes the result, and the
// other tabs then read their settings again. So two tabs never drop each
// other's keys (web/storage.js holds the page's side of it).

#include <functional>

namespace engine {

class StorageSync {
public:
    // Starts keeping the data folder's completed writes; call once, before
    // the settings are opened.
    static void Start();

    // Runs `work` to its end before returning: on a thread of its own where
    // the platform has threads, inline where it has none (the browser).
    static void RunJoined(const std::function<void()>& work);
};

}  // namespace engine

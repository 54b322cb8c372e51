#pragma once
// Atomic replacement of a file's contents: a reader sees the old file or the
// new one, never a mix, and a failed write leaves the old file as it was.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// Writes `contents` to `path` atomically: a temporary file created
// exclusively in the same folder, flushed with fsync, renamed over the
// target, folder fsynced. Creates the folder when missing and then fsyncs
// the parent of every folder it created. Safe to call from several threads
// at once, also for one path (the last rename wins). Returns false (errno
// kept) on failure, leaving any old file untouched; a failed fsync of a
// folder after the rename is a failure too (the new contents are then in
// place but not known to be durable).
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& contents);
// Runs after every successful WriteFileAtomic or AtomicFile::Write (a
// platform whose files live in memory persists them from here); empty
// clears it.
void SetFileWrittenHook(std::function<void()> hook);

// One file written again and again, the way WriteFileAtomic writes it, with
// its folder and the names of its temporaries worked out once: a write after
// the first allocates nothing. The first write, and the next one after the
// folder went missing, is a whole WriteFileAtomic (it makes the folder and
// sweeps the temporaries that writers which died left behind); the others
// create the temporary, fsync it, rename it over the file and fsync the
// folder. Not for use from several threads at once.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path path);
    // Does ahead what the first write would: when the folder exists, sweeps
    // the temporaries of writers that died, so that the first write
    // allocates nothing either. A missing folder is left to the first write.
    void Prepare();
    // As WriteFileAtomic: false (errno kept) on failure, the old file untouched.
    bool Write(const std::string& contents);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path dir_;
    std::string temporary_;  // "<dir>/<name>.tmp-<pid>-", then a number per write
    std::size_t prefixLength_ = 0;
    bool prepared_ = false;  // the folder exists and old temporaries are swept
};

// A file written in pieces and put in place whole: the pieces go to a
// temporary beside the target (named as WriteFileAtomic names its own, so a
// writer that died leaves nothing the next write does not sweep), and Commit
// puts it over the target as WriteFileAtomic does. Never creates a folder.
// Until Commit the target is untouched; dropped without Commit, the
// temporary is removed.
class AtomicFileStream {
public:
    AtomicFileStream() = default;
    ~AtomicFileStream();
    AtomicFileStream(const AtomicFileStream&) = delete;
    AtomicFileStream& operator=(const AtomicFileStream&) = delete;

    // Starts a temporary for `path` (abandoning one in progress); false
    // (errno kept) when it cannot be created.
    bool Open(const std::filesystem::path& path);
    // The temporary to write to (seeking included); null when none is open.
    std::FILE* file() const { return file_; }
    // Flushes and fsyncs the temporary and renames it over the target, then
    // fsyncs the folder. False (errno kept) when a write to the stream or any
    // step failed: the target is then untouched (but for a failed fsync of
    // the folder) and the temporary gone. Closes the stream either way.
    bool Commit();
    // Removes the temporary; the target stays as it was.
    void Abandon();

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::filesystem::path dir_;
    std::string temporary_;
};

}  // namespace engine

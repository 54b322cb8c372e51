#pragma once
// A saver keeps one record of type T in one file.

#include <filesystem>
#include <string>

template <class T>
class ISaver {
public:
    virtual ~ISaver() = default;

    // Path of the file inside the project's assets, for an authoring tool.
    virtual const std::string& EditorSavePath() const = 0;
    // Path of the file in the data folder, fixed when the saver is created.
    virtual const std::string& BuildSavePath() const = 0;
    // The file this saver reads and writes. There is no authoring tool in
    // this system, so this is always BuildSavePath().
    virtual std::filesystem::path GetPath() const = 0;
    // Replaces the file with `data` atomically: after a crash at any moment
    // the file holds either the old or the new record. Throws
    // std::invalid_argument("Data cannot be null") for a null `data`, and
    // rethrows (after logging) any serialisation or file failure.
    virtual void Save(const T* data) = 0;
    // The record in the file; when there is no file, a fresh record with
    // Init() called, which is saved first. Rethrows (after logging) any read
    // or deserialisation failure.
    virtual T Load() = 0;
    // Removes the file; does nothing when there is none. Rethrows (after
    // logging) a failure to remove it.
    virtual void Delete() = 0;
};

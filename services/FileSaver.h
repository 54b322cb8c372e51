#pragma once
// What both savers share: the two paths, the null check, the atomic write,
// the fresh record on a missing file, and removal. A saver kind supplies
// only how a record becomes bytes and how the file becomes a record.

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Paths.h"
#include "services/ISaver.h"
#include "services/RecordFile.h"

template <class T>
class FileSaver : public ISaver<T> {
public:
    const std::string& EditorSavePath() const final { return editorSavePath_; }
    const std::string& BuildSavePath() const final { return buildSavePath_; }
    std::filesystem::path GetPath() const final { return buildSavePath_; }

    void Save(const T* data) final {
        if (data == nullptr) throw std::invalid_argument("Data cannot be null");
        std::string bytes;
        try {
            bytes = Encode(*data);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Serialization failed due to: ") + e.what());
            throw;
        }
        try {
            RecordFile::Write(GetPath(), bytes);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("File save failed due to: ") + e.what());
            throw;
        }
    }

    T Load() final {
        const std::filesystem::path path = GetPath();
        if (!RecordFile::Exists(path)) {
            T fresh;
            fresh.Init();
            Save(&fresh);
            return fresh;
        }
        return Decode(path);
    }

    void Delete() final {
        try {
            RecordFile::Remove(GetPath());
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("File delete failed due to: ") + e.what());
            throw;
        }
    }

protected:
    // `fileName` is placed in "Assets/" for the editor path and in the data
    // folder (as it is now) for the build path.
    explicit FileSaver(const std::string& fileName)
        : editorSavePath_("Assets/" + fileName),
          buildSavePath_((engine::Paths::DataDir() / fileName).string()) {}

    // The file's bytes for `data`; throws on a record it cannot represent.
    virtual std::string Encode(const T& data) const = 0;
    // The record in the existing file at `path`; logs and rethrows failures.
    virtual T Decode(const std::filesystem::path& path) const = 0;

private:
    std::string editorSavePath_;
    std::string buildSavePath_;
};

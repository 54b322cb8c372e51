#pragma once
// Keeps one record in "data.bin" in the data folder: cereal's portable binary
// serialisation of T (its `serialize`, or `load`/`save`) inside the frame of
// RecordFile, read back through BoundedBinaryInputArchive so that a
// truncated or forged file is refused before a large allocation. A record
// that archive would refuse (one whose containers take more memory than its
// budget) is refused when saved, so every saved file loads again.

#include <sstream>
#include <stdexcept>
#include <string>

#include <cereal/archives/portable_binary.hpp>

#include "engine/runtime/Log.h"
#include "services/BoundedBinaryInputArchive.h"
#include "services/FileSaver.h"
#include "services/RecordFile.h"

template <class T>
class BinarySaver final : public FileSaver<T> {
public:
    BinarySaver() : FileSaver<T>("data.bin") {}

private:
    std::string Encode(const T& data) const override {
        std::ostringstream stream(std::ios::binary);
        {
            cereal::PortableBinaryOutputArchive archive(
                stream, cereal::PortableBinaryOutputArchive::Options::LittleEndian());
            archive(data);
        }
        std::string payload = std::move(stream).str();
        // Read it back the way Load will: what it refuses is never written.
        try {
            BoundedBinaryInputArchive check(payload, "record");
            T copy;
            check(copy);
        } catch (const cereal::Exception& e) {
            throw std::runtime_error(std::string("the record would not load again (") + e.what() +
                                     "); nothing was saved");
        }
        return RecordFile::Frame(payload);
    }

    T Decode(const std::filesystem::path& path) const override {
        try {
            const std::string file = RecordFile::Read(path);
            BoundedBinaryInputArchive archive(RecordFile::Unframe(file, path), path.string());
            T record;
            archive(record);
            return record;
        } catch (const std::exception& e) {
            engine::Log::Error("Deserialization failed due to: " + RecordFile::Describe(e, path));
            throw;
        }
    }
};

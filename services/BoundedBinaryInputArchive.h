#pragma once
// A cereal input archive that reads what cereal::PortableBinaryOutputArchive
// wrote, from a payload held in memory, and trusts no length it reads.
//
// cereal's own input archives resize a string or container to the stored
// element count before reading its elements, so a forged count allocates
// whatever it says. Here every stored count is checked against the bytes
// left in the payload first: a count can ask for no more elements than
// there are bytes remaining, which bounds every allocation by the payload
// size (times the element size). Reading past the payload end throws too.
// Every error is a cereal::Exception whose message begins with the source
// name given at construction.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>

class BoundedBinaryInputArchive
    : public cereal::InputArchive<BoundedBinaryInputArchive, cereal::AllowEmptyClassElision> {
public:
    // Reads the endianness flag that starts every portable binary payload.
    BoundedBinaryInputArchive(std::string_view payload, std::string source)
        : cereal::InputArchive<BoundedBinaryInputArchive, cereal::AllowEmptyClassElision>(this),
          payload_(payload),
          source_(std::move(source)) {
        std::uint8_t streamLittleEndian = 0;
        LoadBinary<1>(&streamLittleEndian, 1);
        if (streamLittleEndian > 1)
            throw cereal::Exception(source_ + ": payload.endianness: flag " +
                                    std::to_string(streamLittleEndian) + " is neither 0 nor 1");
        convertEndianness_ = (streamLittleEndian == 1) != HostIsLittleEndian();
    }

    // Copies `size` bytes of elements `ElementSize` bytes wide, swapping each
    // element's bytes when the payload's endianness differs from the host's.
    template <std::size_t ElementSize>
    void LoadBinary(void* out, std::size_t size) {
        if (size > remaining())
            throw cereal::Exception(source_ + ": payload: record needs " + std::to_string(size) +
                                    " more bytes at offset " + std::to_string(offset_) + ", only " +
                                    std::to_string(remaining()) + " left");
        if (size == 0) return;  // an empty container may pass a null pointer
        std::memcpy(out, payload_.data() + offset_, size);
        offset_ += size;
        if (convertEndianness_ && ElementSize > 1) {
            auto* bytes = static_cast<unsigned char*>(out);
            for (std::size_t i = 0; i + ElementSize <= size; i += ElementSize)
                for (std::size_t j = 0; j < ElementSize / 2; ++j)
                    std::swap(bytes[i + j], bytes[i + ElementSize - 1 - j]);
        }
    }

    // Reads a stored element count and refuses one larger than the bytes
    // left, before the caller sizes anything by it.
    std::uint64_t LoadCount() {
        std::uint64_t count = 0;
        LoadBinary<sizeof count>(&count, sizeof count);
        if (count > remaining())
            throw cereal::Exception(source_ + ": payload: stored count " + std::to_string(count) +
                                    " at offset " + std::to_string(offset_ - sizeof count) +
                                    " exceeds the " + std::to_string(remaining()) + " bytes left");
        return count;
    }

    std::size_t remaining() const { return payload_.size() - offset_; }
    const std::string& source() const { return source_; }

private:
    static bool HostIsLittleEndian() {
        const std::uint16_t probe = 1;
        unsigned char first = 0;
        std::memcpy(&first, &probe, 1);
        return first == 1;
    }

    std::string_view payload_;
    std::size_t offset_ = 0;
    std::string source_;
    bool convertEndianness_ = false;
};

template <class T>
requires std::is_arithmetic_v<T>
void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, T& value) {
    static_assert(!std::is_floating_point_v<T> || std::numeric_limits<T>::is_iec559,
                  "portable binary records hold IEEE 754 floating point only");
    ar.template LoadBinary<sizeof(T)>(std::addressof(value), sizeof(T));
}

template <class T>
void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, cereal::BinaryData<T>& data) {
    using Element = std::remove_pointer_t<T>;
    ar.template LoadBinary<sizeof(Element)>(data.data, static_cast<std::size_t>(data.size));
}

template <class T>
void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, cereal::NameValuePair<T>& pair) {
    ar(pair.value);
}

template <class T>
void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, cereal::SizeTag<T>& tag) {
    using Count = std::remove_reference_t<T>;
    const std::uint64_t count = ar.LoadCount();
    if (count > std::uint64_t{std::numeric_limits<Count>::max()})
        throw cereal::Exception(ar.source() + ": payload: stored count " + std::to_string(count) +
                                " does not fit its field");
    tag.size = static_cast<Count>(count);
}

CEREAL_REGISTER_ARCHIVE(BoundedBinaryInputArchive)

// Lets types with load_minimal/save_minimal find the matching output archive.
namespace cereal::traits::detail {
template <>
struct get_output_from_input<BoundedBinaryInputArchive> {
    using type = cereal::PortableBinaryOutputArchive;
};
}  // namespace cereal::traits::detail

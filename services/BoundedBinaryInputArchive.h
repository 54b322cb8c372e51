#pragma once
// A cereal input archive that reads what cereal::PortableBinaryOutputArchive
// wrote, from a payload held in memory, and trusts no length or byte it
// reads.
//
// cereal's own input archives resize a string or container to the stored
// element count before reading its elements, so a forged count allocates
// whatever it says. Here a stored count is checked twice before anything is
// sized by it:
//   - against the bytes it needs: count x the fewest bytes one stored
//     element takes (8 for a double, 8 for a string's own count, ...) must
//     fit in the bytes left;
//   - against the record's memory budget (MemoryBudget): count x the
//     element's size in memory is charged, and a record whose containers
//     together would take more is refused.
// So no payload allocates more than about twice its own size (plus a fixed
// slack), whatever its counts say. A stored bool is one byte that must be 0
// or 1 (also inside optionals and vectors of bools). Reading past the
// payload end throws too. Every error is a cereal::Exception whose message
// begins with the source name given at construction.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>

namespace bounded_binary {

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

// The fewest payload bytes one stored T takes: its size for a number, the
// 8-byte count for a string or container, 0 when unknown (a record type: the
// memory budget alone bounds those).
template <class T>
constexpr std::size_t MinStoredBytes() {
    if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_arithmetic_v<T>)
        return sizeof(T);
    else if constexpr (IsPair<T>::value)
        return MinStoredBytes<typename T::first_type>() + MinStoredBytes<typename T::second_type>();
    else if constexpr (requires {
                           typename T::value_type;
                           typename T::size_type;
                       } &&
                       !IsStdArray<T>::value)
        return sizeof(std::uint64_t);
    else
        return 0;
}

}  // namespace bounded_binary

class BoundedBinaryInputArchive
    : public cereal::InputArchive<BoundedBinaryInputArchive, cereal::AllowEmptyClassElision> {
public:
    // Memory a record's strings and containers may take: twice the payload
    // plus this slack, so small records of any shape load.
    static constexpr std::size_t MemoryBudgetSlack = std::size_t{16} << 20;
    static std::size_t MemoryBudget(std::size_t payloadBytes) {
        return 2 * payloadBytes + MemoryBudgetSlack;
    }

    // Reads the endianness flag that starts every portable binary payload.
    BoundedBinaryInputArchive(std::string_view payload, std::string source)
        : cereal::InputArchive<BoundedBinaryInputArchive, cereal::AllowEmptyClassElision>(this),
          payload_(payload),
          source_(std::move(source)),
          budget_(MemoryBudget(payload.size())) {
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

    // Reads a stored element count and refuses it, before the caller sizes
    // anything by it, when `count` elements of at least `minStoredBytes`
    // each (at least 1 counted here) cannot fit in the bytes left, or when
    // `count` x `memoryBytes` is more than the memory budget left; charges
    // the budget otherwise.
    std::uint64_t LoadCount(std::size_t minStoredBytes, std::size_t memoryBytes) {
        std::uint64_t count = 0;
        LoadBinary<sizeof count>(&count, sizeof count);
        const std::size_t at = offset_ - sizeof count;
        const std::uint64_t perElement = minStoredBytes == 0 ? 1 : minStoredBytes;
        if (count > remaining() / perElement)
            throw cereal::Exception(source_ + ": payload: stored count " + std::to_string(count) +
                                    " at offset " + std::to_string(at) + " needs at least " +
                                    std::to_string(perElement) +
                                    (perElement == 1 ? " byte" : " bytes") + " each, only " +
                                    std::to_string(remaining()) + " bytes left");
        if (memoryBytes != 0 && count > budget_ / memoryBytes)
            throw cereal::Exception(source_ + ": payload: stored count " + std::to_string(count) +
                                    " at offset " + std::to_string(at) + " of " +
                                    std::to_string(memoryBytes) +
                                    "-byte elements exceeds the record's memory budget (" +
                                    std::to_string(budget_) + " bytes left)");
        budget_ -= static_cast<std::size_t>(count) * memoryBytes;
        return count;
    }
    // A count for a container of unknown kind: at least one byte and a
    // pessimistic 32 bytes of memory per element.
    std::uint64_t LoadCount() { return LoadCount(1, 32); }

    // One stored bool byte: 0 or 1, anything else refused.
    bool LoadBool() {
        std::uint8_t byte = 0;
        LoadBinary<1>(&byte, 1);
        if (byte > 1)
            throw cereal::Exception(source_ + ": payload: stored bool byte " +
                                    std::to_string(byte) + " at offset " +
                                    std::to_string(offset_ - 1) + " is neither 0 nor 1");
        return byte == 1;
    }

    std::size_t remaining() const { return payload_.size() - offset_; }
    // Memory the record's containers may still take.
    std::size_t budget() const { return budget_; }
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
    std::size_t budget_;
    bool convertEndianness_ = false;
};

template <class T>
requires(std::is_arithmetic_v<T> &&
         !std::is_same_v<T, bool>) void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar,
                                                                  T& value) {
    static_assert(!std::is_floating_point_v<T> || std::numeric_limits<T>::is_iec559,
                  "portable binary records hold IEEE 754 floating point only");
    ar.template LoadBinary<sizeof(T)>(std::addressof(value), sizeof(T));
}

// Reading a byte of 2 straight into a bool is undefined; the byte is checked.
inline void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, bool& value) {
    value = ar.LoadBool();
}

// Strings and vectors size themselves by their stored count; these replace
// cereal's own loads for this archive so that the count is checked against
// what its elements need, in payload bytes and in memory, before the resize.
template <class CharT, class Traits, class Alloc>
void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar,
                               std::basic_string<CharT, Traits, Alloc>& str) {
    const std::uint64_t count = ar.LoadCount(sizeof(CharT), sizeof(CharT));
    str.resize(static_cast<std::size_t>(count));
    ar.template LoadBinary<sizeof(CharT)>(str.data(), str.size() * sizeof(CharT));
}

template <class T, class A>
void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, std::vector<T, A>& vector) {
    const std::uint64_t count =
        ar.LoadCount(bounded_binary::MinStoredBytes<T>(), std::max<std::size_t>(sizeof(T), 1));
    vector.clear();
    vector.resize(static_cast<std::size_t>(count));
    if constexpr (std::is_arithmetic_v<T>) {
        ar.template LoadBinary<sizeof(T)>(vector.data(), vector.size() * sizeof(T));
    } else {
        for (T& element : vector) ar(element);
    }
}

template <class A>
void CEREAL_LOAD_FUNCTION_NAME(BoundedBinaryInputArchive& ar, std::vector<bool, A>& vector) {
    // Packed eight to a byte in memory; charged as one byte each all the same.
    const std::uint64_t count = ar.LoadCount(1, 1);
    vector.clear();
    vector.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < vector.size(); ++i) vector[i] = ar.LoadBool();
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

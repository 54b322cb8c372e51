#pragma once
// The two tiers of errors.
//
// Misuse: the calling code broke a function's contract (a layer id outside
// 0..31, a position index past the end). That is a bug to fix, not a state
// to carry on from, so the check stops the program, in every build, after
// printing the message with the file and line of the check:
//
//   PD_CHECK_USE(layer >= 0 && layer < 32, "layer {} is out of range 0..31", layer);
//
// Bad data: what the program was handed is wrong (a negative radius, a
// template that was never assigned, an unknown animation state). The check
// logs an error naming the file and line of the check and what was wrong,
// and yields false so that the caller goes on with a usable value:
//
//   if (!PD_CHECK_DATA(radius >= 0.0f, "OverlapSphere: radius {} is negative", radius))
//       return {};
//   PD_CHECK_DATA_IN(this, animator, "Humanoid: no animator");  // names the object too
//
// Messages are fmt format strings; numbers print plainly ({} gives 0.05, not
// 0.050000).

#include <string_view>

#include <fmt/format.h>

namespace engine {

class Object;

namespace check {

// Prints "paintduel: misuse: <file>:<line>: <message>" on stderr and aborts.
[[noreturn]] void Misuse(const char* file, int line, std::string_view message);
// Logs `message` as an error with the check's file and line (and `context`'s
// name, if any); always returns false.
bool BadData(const char* file, int line, std::string_view message, const Object* context = nullptr);
// The file name without its folders, for messages.
std::string_view FileName(const char* path);

}  // namespace check
}  // namespace engine

#define PD_CHECK_USE(cond, ...)                                                               \
    do {                                                                                      \
        if (!(cond)) ::engine::check::Misuse(__FILE__, __LINE__, ::fmt::format(__VA_ARGS__)); \
    } while (false)

#define PD_CHECK_DATA(cond, ...) \
    ((cond) ? true : ::engine::check::BadData(__FILE__, __LINE__, ::fmt::format(__VA_ARGS__)))

#define PD_CHECK_DATA_IN(context, cond, ...) \
    ((cond) ? true                           \
            : ::engine::check::BadData(__FILE__, __LINE__, ::fmt::format(__VA_ARGS__), (context)))

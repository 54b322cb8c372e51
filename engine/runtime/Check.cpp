/*
 * Ends a failed check in one of two ways: Misuse prints to stderr and aborts, while BadData logs
 * and hands false back to the caller.
 */
#include "engine/runtime/Check.h"

#include <cstdio>
#include <cstdlib>

#include "engine/runtime/Log.h"

namespace engine::check {

std::string_view FileName(const char* path) {
    const std::string_view p(path ? path : "");
    const auto slash = p.find_last_of('/');
    return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

void Misuse(const char* file, int line, std::string_view message) {
    const std::string_view name = FileName(file);
    // A string_view need not end in a null character, so %.*s is given its length.
    std::fprintf(stderr, "paintduel: misuse: %.*s:%d: %.*s\n", static_cast<int>(name.size()),
                 name.data(), line, static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

bool BadData(const char* file, int line, std::string_view message, const Object* context) {
    Log::Write(LogLevel::Error, message, context, fmt::format("{}:{}", FileName(file), line));
    return false;
}

}  // namespace engine::check

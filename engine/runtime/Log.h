#pragma once
// The log: three levels, plain text lines, an optional context object, and
// pluggable sinks (terminal by default, a capture for tests, a file). The
// terminal shows every line as "paintduel: <level>: <text>", then the context
// object's name in parentheses and, for the checks of engine/runtime/Check.h,
// the file and line in brackets.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    std::string context;  // name of the context object, empty when none
    std::string where;    // "File.cpp:42" of the check that wrote it, empty otherwise
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

class Log {
public:
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr,
                      std::string_view where = {});

    // Sinks receive every entry in order. The terminal sink (stderr) is
    // installed at start-up; SetTerminalEnabled(false) silences it.
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void SetTerminalEnabled(bool enabled);
    // Entries below `level` are not printed on the terminal (other sinks
    // still get them); Info by default.
    static void SetTerminalLevel(LogLevel level);
    // Adds a sink that appends lines to a file; false when it cannot be opened.
    static bool AddFileSink(const std::string& path);
};

// `text` with its control characters written as escapes (\n, \t, \x1b), so
// that a message quoting a key, a name or an argument from outside stays one
// line.
std::string OneLine(std::string_view text);

// Records every entry written while it lives; used by tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const;
    // Number of entries at `level` whose text equals `text` exactly.
    int Count(LogLevel level, std::string_view text) const;
    // Number of entries at `level`.
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

const char* ToString(LogLevel level);

}  // namespace engine

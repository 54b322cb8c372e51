/*
 * Turns each message into a LogEntry, prints it to stderr if the terminal settings allow, then
 * hands it to the registered sinks in the order they were added. The sink list and terminal
 * settings sit in one shared state behind a mutex. Sinks run while that mutex is held, so a sink's
 * Write must not call back into Log. LogCapture is itself a sink, registered for as long as it
 * lives.
 */
#include "engine/runtime/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/runtime/GameObject.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;  // the persistence service may log from its worker thread
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool terminal = true;
    LogLevel terminalLevel = LogLevel::Info;
};

// Built on first use, so logging also works from the constructors of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

std::string ContextName(const Object* context) {
    if (!context) return {};
    if (auto* go = dynamic_cast<const GameObject*>(context)) return go->name();
    if (auto* c = dynamic_cast<const Component*>(context)) {
        // The game object is asked for its name only while the component is alive; otherwise the
        // entry carries no context.
        if (c->alive()) return c->gameObject().name();
    }
    return {};
}

// "<level>: <text> (<context>) [<where>]", the parts in parentheses and
// brackets only when known.
std::string Line(const LogEntry& e) {
    std::string line = fmt::format("{}: {}", ToString(e.level), e.text);
    if (!e.context.empty()) line += fmt::format(" ({})", e.context);
    if (!e.where.empty()) line += fmt::format(" [{}]", e.where);
    return line;
}

class FileSink : public LogSink {
public:
    explicit FileSink(std::ofstream out) : out_(std::move(out)) {}
    void Write(const LogEntry& e) override {
        out_ << Line(e) << '\n';
        // Flushing after each line hands it to the system at once, so a later crash does not lose
        // it.
        out_.flush();
    }

private:
    std::ofstream out_;
};

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text, const Object* context,
                std::string_view where) {
    // The entry is built before the lock is taken and owns copies of its strings, so a sink may
    // keep it after the caller's text is gone.
    LogEntry entry{level, std::string(text), ContextName(context), std::string(where)};
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Relies on LogLevel being declared in rising severity: with the terminal at Warning (1), Info
    // (0) is skipped and Error (2) is printed.
    if (s.terminal && static_cast<int>(level) >= static_cast<int>(s.terminalLevel))
        std::fprintf(stderr, "paintduel: %s\n", Line(entry).c_str());
    for (auto& sink : s.sinks) sink->Write(entry);
}

void Log::Info(std::string_view text, const Object* context) {
    Write(LogLevel::Info, text, context);
}
void Log::Warning(std::string_view text, const Object* context) {
    Write(LogLevel::Warning, text, context);
}
void Log::Error(std::string_view text, const Object* context) {
    Write(LogLevel::Error, text, context);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Removes every occurrence, so a sink added twice is gone after one call; an unknown sink
    // changes nothing.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetTerminalEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.terminal = enabled;
}

void Log::SetTerminalLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.terminalLevel = level;
}

bool Log::AddFileSink(const std::string& path) {
    // Append mode keeps the lines of earlier runs.
    std::ofstream out(path, std::ios::app);
    if (!out) return false;
    AddSink(std::make_shared<FileSink>(std::move(out)));
    return true;
}

class LogCapture::Sink : public LogSink {
public:
    void Write(const LogEntry& e) override { entries.push_back(e); }
    std::vector<LogEntry> entries;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Log::AddSink(sink_);
}
LogCapture::~LogCapture() {
    // The sink list shares ownership, so without this the sink would outlive the capture and go on
    // recording.
    Log::RemoveSink(sink_);
}
const std::vector<LogEntry>& LogCapture::entries() const {
    // This is the live list, not a snapshot: later log calls may move its elements, and Clear
    // empties it.
    return sink_->entries;
}
int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(
        std::count_if(sink_->entries.begin(), sink_->entries.end(),
                      [&](const LogEntry& e) { return e.level == level && e.text == text; }));
}
int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(sink_->entries.begin(), sink_->entries.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}
bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(sink_->entries.begin(), sink_->entries.end(), [&](const LogEntry& e) {
        // An empty fragment matches any text, so it is found as soon as one entry exists.
        return e.text.find(fragment) != std::string::npos;
    });
}
void LogCapture::Clear() {
    sink_->entries.clear();
}

std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the c < 0x20
        // test below; as unsigned it is copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += ch;
    }
    return out;
}

}  // namespace engine

// The game's log: information, warning and error lines sent to every sink.
// The app adds console and file sinks; tests add a LogCapture and assert the
// exact texts. Logging with no sink is a no-op.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    int AddSink(Sink sink);
    void RemoveSink(int id);
    void Write(LogLevel level, std::string_view text);

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
};

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Records every line written while it lives (on the current context's log).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    std::vector<std::string> Texts(LogLevel level) const;
    int Count(LogLevel level) const;
    bool Has(LogLevel level, std::string_view exact) const;
    bool HasPrefix(LogLevel level, std::string_view prefix) const;
    void Clear() { lines_.clear(); }

private:
    Log* log_;
    int sinkId_;
    std::vector<LogLine> lines_;
};

}  // namespace engine

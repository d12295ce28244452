/*
 * Passes each line to the sinks in the order they were added. The free functions look up the
 * current context's log on every call, while a LogCapture looks it up once, registers itself as a
 * sink and answers queries from the lines it stored.
 */
#include "engine/core/log.h"

#include <algorithm>

#include "engine/core/context.h"

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

int Log::AddSink(Sink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

void Log::RemoveSink(int id) {
    // An unknown or already removed id matches nothing and is ignored.
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::Write(LogLevel level, std::string_view text) {
    // A sink may add or remove sinks while it runs; walk a copy.
    auto sinks = sinks_;
    // Because of the copy, a sink added during this call first hears the next line, and one
    // removed during it still gets this one.
    for (auto& e : sinks) e.sink(level, text);
}

void LogInfo(std::string_view text) { Context::Current().log().Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Context::Current().log().Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { Context::Current().log().Write(LogLevel::Error, text); }

// The log is remembered so the destructor removes the sink from the same log even if another
// context is current by then. That log must outlive the capture.
LogCapture::LogCapture() : log_(&Context::Current().log()) {
    sinkId_ = log_->AddSink([this](LogLevel level, std::string_view text) {
        // The view may be valid only during the call, so the text is copied.
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { log_->RemoveSink(sinkId_); }

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [level](const LogLine& l) { return l.level == level; }));
}

bool LogCapture::Has(LogLevel level, std::string_view exact) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == exact; });
}

bool LogCapture::HasPrefix(LogLevel level, std::string_view prefix) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && std::string_view(l.text).starts_with(prefix);
    });
}

}  // namespace engine

#include <ctime>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/desktop.h"

namespace engine::services {

using Json = nlohmann::ordered_json;

std::string FormatUtc(WallTime t) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Accepts only the 20-character form that FormatUtc writes; the length check rejects text after
// the Z, which get_time leaves unread. timegm takes the fields as UTC, where mktime would apply
// the local time zone.
std::optional<WallTime> ParseUtc(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%SZ");
    if (in.fail() || text.size() != 20) return std::nullopt;
    // A date the clock cannot hold (past 2262 in nanoseconds) is no date.
    std::time_t t = timegm(&tm);
    using std::chrono::seconds;
    // from_time_t converts to the clock's finer ticks, so a value beyond this limit would
    // overflow.
    auto limit = std::chrono::duration_cast<seconds>(WallTime::duration::max()).count();
    if (t > limit || t < -limit) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

namespace {
std::filesystem::path DataFile(const std::string& name) {
    return Context::Current().paths().persistentData / name;
}
}  // namespace

JsonLinesEvents::JsonLinesEvents(std::string eventsFile, std::string propertiesFile)
    : eventsFile_(std::move(eventsFile)), propertiesFile_(std::move(propertiesFile)) {}

void JsonLinesEvents::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void JsonLinesEvents::LogEvent(const std::string& name, const Params& params) {
    Json p = Json::object();
    for (auto& [k, v] : params) p[k] = v;
    Json line{{"time", FormatUtc(Context::Current().clock().WallNow())}, {"name", name}, {"parameters", p}};
    // An indent of -1 keeps the object on one line, and line breaks inside strings come out
    // escaped. Invalid UTF-8 is replaced, where by default dump would throw.
    Append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void JsonLinesEvents::Append(const std::string& line) {
    auto path = DataFile(eventsFile_);
    EnsureFolder(path.parent_path());
    std::string error;
    if (!RotateWhenFull(path, kRotateBytes, &error) || !AppendFile(path, line + '\n', &error)) {
        if (warned_) return;
        warned_ = true;  // once: a full disk must not flood the log
        LogWarning("Cannot write " + path.string() + ": " + error);
    }
}

void JsonLinesEvents::SetUserProperty(const std::string& name, const std::string& value) {
    if (propertiesFile_.empty()) return;
    auto path = DataFile(propertiesFile_);
    if (!propertiesLoaded_) {
        propertiesLoaded_ = true;
        // Nothing wrote it yet in this run: a temporary beside it is what a
        // killed write left.
        RemoveStaleTemporaries(path.parent_path(), path.filename().string());
        if (auto text = ReadFile(path)) {
            try {
                if (!JsonNestingWithin(*text)) throw std::runtime_error(std::string(kJsonTooDeep));
                Json saved = Json::parse(*text);
                for (auto& [k, v] : saved.items())
                    if (v.is_string()) properties_[k] = v.get<std::string>();
            } catch (const std::exception&) {
                // A broken file is rewritten whole below.
            }
        }
    }
    properties_[name] = value;
    unsaved_ = true;
    // The start-up sets a dozen properties in one frame: the file is written
    // once, with all of them, at the end of the frame.
    if (!flushSystem_) {
        std::weak_ptr<bool> alive = alive_;
        flushSystem_ = Context::Current().world().AddSystem(Phase::EndFrame, [this, alive] {
            if (!alive.expired()) Flush();
        });
    }
}

// Catches properties set since the last end of frame; a Context must still be current if there are
// any.
JsonLinesEvents::~JsonLinesEvents() {
    Flush();
}

void JsonLinesEvents::Flush() {
    if (!unsaved_) return;
    // Cleared before the write, so after a failure the next try, and the next warning, wait for
    // another SetUserProperty.
    unsaved_ = false;
    auto path = DataFile(propertiesFile_);
    EnsureFolder(path.parent_path());
    std::string error;
    if (!WriteFileAtomic(path, Json(properties_).dump(2, ' ', false, Json::error_handler_t::replace), &error))
        LogWarning("Cannot save user properties: " + error);
}

}  // namespace engine::services

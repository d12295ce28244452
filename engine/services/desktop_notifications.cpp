/*
 * Keeps a schedule of desktop notifications in memory and posts the due ones through notify-send
 * while the game runs. The constructor loads the saved schedule and hooks two systems into the
 * world: Poll in the input phase and Flush at the end of the frame. Send, Cancel and CancelAll
 * edit the list and mark it unsaved, so the disk is touched only by Flush. Poll takes due entries
 * off the list, shows them and tells the listeners. Show starts a child process, which Reap later
 * collects.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/json_int.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/desktop.h"

namespace engine::services {

using Json = nlohmann::ordered_json;

namespace {

std::filesystem::path ScheduleFile() {
    return Context::Current().paths().persistentData / "notifications.json";
}

// A variable that is set but empty counts as no session.
bool HasDesktopSession() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

}  // namespace

DesktopNotifications::DesktopNotifications() {
    // Read before it is written: a temporary beside it is what a killed write left.
    RemoveStaleTemporaries(ScheduleFile().parent_path(), ScheduleFile().filename().string());
    if (auto text = ReadFile(ScheduleFile())) {
        WallTime now = Context::Current().clock().WallNow();
        try {
            if (!JsonNestingWithin(*text)) throw std::runtime_error(std::string(kJsonTooDeep));
            Json saved = Json::parse(*text);
            for (auto& n : saved.at("notifications")) {
                auto due = ParseUtc(n.at("due").get<std::string>());
                // An entry that fell due while the game was not running is dropped unshown, and so
                // is one whose date does not parse. With now at 12:00:00, an entry due at 12:00:00
                // goes and one due at 12:00:01 stays.
                if (!due || *due <= now) continue;
                ScheduledNotification s;
                auto id = JsonInt(n.at("id"));
                if (!id) throw std::runtime_error("id: expected an int");
                s.id = *id;
                s.title = n.at("title").get<std::string>();
                s.text = n.at("text").get<std::string>();
                s.fireTime = *due;
                scheduled_.push_back(std::move(s));
            }
        } catch (const std::exception& e) {
            // One malformed entry discards the whole schedule: if the third is bad, the two
            // already added go too.
            scheduled_.clear();
            LogWarning(std::string("Invalid notifications.json, starting empty: ") + e.what());
        }
    }
    // The world keeps the callbacks, which hold a bare `this`; the weak pointer tells them when
    // the object is gone without prolonging its life.
    std::weak_ptr<bool> alive = alive_;
    Context::Current().world().AddSystem(Phase::Input, [this, alive] {
        if (!alive.expired()) Poll();
    });
    // The schedule changes in bursts (the start-up cancels and plans its
    // reminders one by one): it is written once at the end of the frame.
    Context::Current().world().AddSystem(Phase::EndFrame, [this, alive] {
        if (!alive.expired()) Flush();
    });
}

DesktopNotifications::~DesktopNotifications() {
    Flush();
    // Blocks until each remaining child has exited, so none is left as a zombie.
    for (int pid : children_) waitpid(pid, nullptr, 0);
}

void DesktopNotifications::RegisterChannel(const std::string&, const std::string&, const std::string&,
                                           NotificationImportance) {
    // A desktop notification has no channel to set up.
}

int DesktopNotifications::AddReceivedListener(std::function<void(const ScheduledNotification&)> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void DesktopNotifications::RemoveReceivedListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void DesktopNotifications::Send(const ScheduledNotification& n) {
    std::erase_if(scheduled_, [&](const auto& s) { return s.id == n.id; });
    scheduled_.push_back(n);
    Save();
}

void DesktopNotifications::Cancel(int id) {
    std::erase_if(scheduled_, [id](const auto& s) { return s.id == id; });
    Save();
}

void DesktopNotifications::CancelAll() {
    scheduled_.clear();
    Save();
}

void DesktopNotifications::Save() {
    unsaved_ = true;
}

void DesktopNotifications::Flush() {
    if (!unsaved_) return;
    // Cleared before the write, so a failed save is not retried each frame but waits for the next
    // change.
    unsaved_ = false;
    Json list = Json::array();
    // Four name-value pairs in braces become one JSON object; the due time is kept to whole
    // seconds.
    for (auto& n : scheduled_)
        list.push_back({{"id", n.id}, {"due", FormatUtc(n.fireTime)}, {"title", n.title}, {"text", n.text}});
    auto path = ScheduleFile();
    EnsureFolder(path.parent_path());
    std::string error;
    if (!WriteFileAtomic(
            path, Json{{"notifications", list}}.dump(2, ' ', false, Json::error_handler_t::replace), &error))
        LogWarning("Cannot save the notification schedule: " + error);
}

void DesktopNotifications::Poll() {
    // Comes before the early returns, so finished children are collected even when nothing is
    // scheduled.
    Reap();
    if (scheduled_.empty()) return;
    WallTime now = Context::Current().clock().WallNow();
    std::vector<ScheduledNotification> due;
    for (auto& n : scheduled_)
        if (n.fireTime <= now) due.push_back(n);
    if (due.empty()) return;
    // Uses the same `now` as the loop above, so exactly the copied entries go. They leave before
    // listeners run, which lets a listener send the same id again without losing it.
    std::erase_if(scheduled_, [now](const auto& n) { return n.fireTime <= now; });
    Save();
    for (auto& n : due) {
        Show(n);
        // Iterates over a copy because a listener may add or remove listeners; such a change
        // counts from the next notification.
        auto listeners = listeners_;
        for (auto& [id, listener] : listeners) listener(n);
    }
}

void DesktopNotifications::Show(const ScheduledNotification& n) {
    if (!HasDesktopSession()) {
        LogInfo("Notification " + std::to_string(n.id) + ": " + n.title + "\n" + n.text);
        return;
    }
    // An argument vector, never a shell: titles and texts come from data.
    // "--" keeps a title that starts with a dash from reading as an option.
    std::vector<std::string> args = {"notify-send", "--app-name=stickduel", "--", n.title, n.text};
    // These pointers refer into the strings of `args`, which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        // Reached only if the exec failed. `_exit` skips the exit handlers and stream buffers
        // inherited from the game; Reap then logs status 127.
        _exit(127);
    }
    if (pid < 0) {
        LogWarning("Cannot show notification " + std::to_string(n.id) + ": fork failed");
        return;
    }
    children_.push_back(pid);
}

void DesktopNotifications::Reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // WNOHANG gives 0 while the child still runs, so its pid is kept for the next poll.
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            LogWarning("notify-send failed with status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
        return true;
    });
}

}  // namespace engine::services

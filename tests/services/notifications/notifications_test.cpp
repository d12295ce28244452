/*
 * Checks how the game's table of reminders becomes scheduled notifications, and how the desktop
 * backend keeps and delivers them. In the first half a recorder stands in for the platform: Setup
 * makes the channel at once, and the next frame cancels the old schedule and sends each row again,
 * timed from that moment. In the second half the backend mirrors its schedule to
 * notifications.json at the end of a frame, and hands out what is due by a log line or through
 * notify-send. Wall time is set by the tests, so due times are exact.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/files.h"
#include "engine/services/desktop.h"
#include "engine/services/recording.h"
#include "services/notifications/easy_local_notification.h"
#include "support/game_test.h"

namespace {

using engine::LogLevel;
using engine::WallTime;
using services::EasyLocalNotification;
using services::LocalNotificationRow;
using std::chrono::hours;
using std::chrono::seconds;

const WallTime kDay1 = WallTime(seconds(1767225600));  // 2026-01-01 00:00 UTC

class NotificationTest : public testing_support::GameTest {
protected:
    // The recorder is installed before the component is added, so whatever the component registers
    // lands in it. The table is a callback that reads rows_ when asked, so a test may change the
    // rows between two calls of Setup.
    NotificationTest() {
        ctx_.paths().persistentData = TempFolder();
        auto r = std::make_unique<engine::services::RecordingNotifications>();
        platform_ = r.get();
        ctx_.Get<engine::services::Services>().SetNotifications(std::move(r));
        notes_ = &world().CreateObject("notes").AddComponent<EasyLocalNotification>();
        notes_->notificationTable = [this] { return rows_; };
    }
    engine::services::RecordingNotifications* platform_;
    EasyLocalNotification* notes_;
    std::vector<LocalNotificationRow> rows_;
};

// A row holds a title, a text and a delay in seconds: 86400 is 24 hours and 259200 is 72. Space
// around the texts is trimmed, and the row's index becomes the notification's id. A second start
// two hours later replaces the schedule instead of adding to it, so a player who keeps coming back
// is not reminded in between.
TEST_F(NotificationTest, EachStartPushesTheRowsBeyondIt) {
    rows_ = {{"  Come back!  ", "\tYour gunman misses you \n", 86400}, {"Idle money", "Collect it", 259200}};
    clock().SetWall(kDay1 + hours(10));
    notes_->Setup();
    // Done is reported before the rows are sent; it does not mean that they are scheduled.
    EXPECT_EQ(notes_->status, EasyLocalNotification::NotificationState::Done);
    ASSERT_EQ(platform_->channels.size(), 1u);
    EXPECT_EQ(platform_->channels[0].id, "idlegarrik_channel");
    EXPECT_EQ(platform_->channels[0].name, "Default Channel");
    EXPECT_EQ(platform_->channels[0].description, "Generic notifications");
    EXPECT_EQ(platform_->channels[0].importance, engine::services::NotificationImportance::High);
    EXPECT_TRUE(platform_->sent.empty()) << "scheduling waits one frame";
    frame();
    WallTime start = clock().WallNow();  // the frame after 10:00, when the rows are scheduled
    EXPECT_EQ(platform_->cancelAlls, 1);
    ASSERT_EQ(platform_->sent.size(), 2u);
    EXPECT_EQ(platform_->sent[0].id, 0);
    EXPECT_EQ(platform_->sent[0].title, "Come back!");
    EXPECT_EQ(platform_->sent[0].text, "Your gunman misses you");
    EXPECT_EQ(platform_->sent[0].fireTime, start + hours(24));
    EXPECT_EQ(platform_->sent[0].channel, "idlegarrik_channel");
    EXPECT_EQ(platform_->sent[0].smallIcon, "icon_small");
    EXPECT_EQ(platform_->sent[0].largeIcon, "icon_big");
    EXPECT_EQ(platform_->sent[1].id, 1);
    EXPECT_EQ(platform_->sent[1].fireTime, start + hours(72));

    clock().SetWall(kDay1 + hours(12));
    notes_->Setup();
    frame();
    start = clock().WallNow();
    // The frame itself moves the clock a little, so the due times are compared with the time after
    // it, and this bounds the difference.
    EXPECT_LT(start - (kDay1 + hours(12)), seconds(1));
    EXPECT_EQ(platform_->cancelAlls, 2);
    // Still two and not four: the second start canceled the first one's notifications before
    // sending its own.
    ASSERT_EQ(platform_->sent.size(), 2u);
    EXPECT_EQ(platform_->sent[0].fireTime, start + hours(24));
    EXPECT_EQ(platform_->sent[1].fireTime, start + hours(72));
}

// The second row is refused by its id, 1. The third must still be sent and keep id 2, since ids
// follow the place in the table and not the number of successes.
TEST_F(NotificationTest, ARowThatFailsIsWarnedAndTheOthersAreScheduled) {
    rows_ = {{"a", "x", 60}, {"b", "y", 120}, {"c", "z", 180}};
    platform_->failOnSend = [](const auto& n) { return n.id == 1; };
    notes_->Setup();
    frame();
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Create daily notifications error: cannot schedule 1"));
    ASSERT_EQ(platform_->sent.size(), 2u);
    EXPECT_EQ(platform_->sent[1].id, 2);

    rows_.clear();  // an empty table only cancels
    notes_->Setup();
    frame();
    EXPECT_TRUE(platform_->sent.empty());
}

// Neither Setup on an enabled component nor enabling it twice may add a second listener, or one
// notification would be handled twice.
TEST_F(NotificationTest, ListensForReceivedNotificationsOnlyWhileEnabled) {
    notes_->Setup();
    EXPECT_EQ(platform_->listeners.size(), 1u);
    notes_->SetEnabled(false);
    EXPECT_TRUE(platform_->listeners.empty());
    notes_->SetEnabled(true);
    notes_->SetEnabled(true);
    EXPECT_EQ(platform_->listeners.size(), 1u);
}

// The desktop backend: the schedule file and the due notifications.
class DesktopNotificationTest : public testing_support::GameTest {
protected:
    // Environment variables belong to the whole process, so the ones that are set are saved for
    // the destructor. With both display variables gone the backend sees no desktop session and
    // falls back to the log.
    DesktopNotificationTest() {
        ctx_.paths().persistentData = TempFolder();
        clock().SetWall(kDay1 + hours(10));
        for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "PATH"})
            if (const char* v = std::getenv(var)) saved_.emplace_back(var, v);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    ~DesktopNotificationTest() override {
        // A variable that was not set at the start has no saved entry to restore it. DISPLAY is
        // therefore removed first, or the value set by the notify-send test would leak into later
        // tests.
        unsetenv("DISPLAY");
        for (auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    // The schedule as written at the end of a frame.
    nlohmann::json Schedule() {
        // The file is written at the end of a frame, so one must pass before reading. A missing
        // file reads as JSON null.
        frame();
        return nlohmann::json::parse(engine::ReadFile(TempFolder() / "notifications.json").value_or("null"));
    }
    void Schedule(int id, const std::string& title, const std::string& text, WallTime due) {
        engine::services::ScheduledNotification n;
        n.id = id;
        n.title = title;
        n.text = text;
        n.fireTime = due;
        engine::services::Current().notifications().Send(n);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Due times count from midnight of January 1: 34 hours is January 2 at 10:00 and 82 hours is
// January 4 at 10:00. After CancelAll the file must hold an empty list, so that a later start does
// not bring old entries back.
TEST_F(DesktopNotificationTest, TheScheduleFileFollowsEveryChange) {
    Schedule(0, "Come back!", "now", kDay1 + hours(34));
    Schedule(1, "Idle money", "collect", kDay1 + hours(82));
    EXPECT_EQ(Schedule(), nlohmann::json::parse(R"({"notifications":[
        {"id":0,"due":"2026-01-02T10:00:00Z","title":"Come back!","text":"now"},
        {"id":1,"due":"2026-01-04T10:00:00Z","title":"Idle money","text":"collect"}]})"));
    engine::services::Current().notifications().Cancel(0);
    EXPECT_EQ(Schedule()["notifications"].size(), 1u);
    engine::services::Current().notifications().CancelAll();
    EXPECT_EQ(Schedule(), nlohmann::json::parse(R"({"notifications":[]})"));
}

// The clock starts at 10:00 and the first entry is due at 11:00, so the first frame delivers
// nothing. One hour later it is logged, reaches the listener once and leaves the file, while the
// entry due at hour 30 stays.
TEST_F(DesktopNotificationTest, ADueNotificationIsLoggedWithoutADesktopAndLeavesTheSchedule) {
    Schedule(0, "Come back!", "now", kDay1 + hours(11));
    Schedule(1, "Later", "later", kDay1 + hours(30));
    int received = 0;
    engine::services::Current().notifications().AddReceivedListener([&](const auto&) { ++received; });
    frame();
    EXPECT_FALSE(log_.HasPrefix(LogLevel::Info, "Notification 0"));
    clock().AdvanceWall(hours(1));
    frame();
    EXPECT_TRUE(log_.Has(LogLevel::Info, "Notification 0: Come back!\nnow"));
    EXPECT_EQ(received, 1);
    EXPECT_EQ(Schedule()["notifications"].size(), 1u);
    EXPECT_EQ(Schedule()["notifications"][0]["id"], 1);
}

TEST_F(DesktopNotificationTest, ADesktopSessionGetsNotifySendWithPlainArguments) {
    // A stand-in notify-send on PATH that writes each argument on its own line.
    auto bin = TempFolder() / "bin";
    std::filesystem::create_directories(bin);
    auto out = TempFolder() / "args.txt";
    {
        std::ofstream script(bin / "notify-send");
        // The script writes to a .tmp file and renames it when finished, so once args.txt exists
        // it is complete and the wait below cannot read half of it.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
               << ".tmp'\nmv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    chmod((bin / "notify-send").c_str(), 0755);
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    setenv("DISPLAY", ":0", 1);
    // The title looks like an option and the text like shell commands. Both must arrive unchanged
    // as single arguments, the title kept from being read as an option by the "--" before it. The
    // due time equals the clock's start, so the next frame delivers it.
    Schedule(0, "-u critical", "$(touch pwned); `id`", kDay1 + hours(10));
    frame();
    // notify-send runs as its own process, so its output is awaited in real time, for at most 10
    // seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(engine::ReadFile(out), "--app-name=stickduel\n--\n-u critical\n$(touch pwned); `id`\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(log_.HasPrefix(LogLevel::Info, "Notification 0"));
}

// The file must exist before the service is built, since the constructor loads it. At 10:00 the
// entry of 09:00 has passed and is dropped, the one of 11:00 stays, and a date beyond the clock's
// range is dropped without harming the others.
TEST_F(DesktopNotificationTest, ASavedScheduleKeepsOnlyWhatIsStillAhead) {
    ASSERT_TRUE(engine::WriteFileAtomic(TempFolder() / "notifications.json", R"({"notifications":[
        {"id":0,"due":"2026-01-01T09:00:00Z","title":"missed","text":"x"},
        {"id":1,"due":"2026-01-01T11:00:00Z","title":"ahead","text":"y"},
        {"id":2,"due":"9999-12-31T23:59:59Z","title":"past what the clock holds","text":"z"}]})"));
    engine::services::DesktopNotifications service;
    ASSERT_EQ(service.scheduled().size(), 1u);
    EXPECT_EQ(service.scheduled()[0].title, "ahead");
}

TEST_F(DesktopNotificationTest, AScheduleWhoseIdIsNoIntStartsEmpty) {
    // Two of these are not whole numbers in int form, and two are just out of range: 4294967297
    // would turn into 1 if cut to 32 bits, and -2147483649 is one below the smallest int. The due
    // time is still ahead, so the id alone is the reason for starting empty.
    for (const char* id : {"1e75", "2.5", "4294967297", "-2147483649"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(
            engine::WriteFileAtomic(TempFolder() / "notifications.json",
                                    std::string(R"({"notifications":[{"id":)") + id +
                                        R"(,"due":"2026-01-01T11:00:00Z","title":"ahead","text":"y"}]})"));
        engine::services::DesktopNotifications service;
        EXPECT_TRUE(service.scheduled().empty());
        EXPECT_TRUE(
            log_.Has(LogLevel::Warning, "Invalid notifications.json, starting empty: id: expected an int"));
    }
}

}  // namespace

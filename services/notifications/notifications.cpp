/*
 * Builds the platform's notification implementation and runs the reminder set-up on it. Setup
 * starts a routine that initialises the implementation, waits a frame, then clears the old
 * schedule and fills in the new one from the table. The desktop class forwards each step to the
 * engine's notification service and holds one listener id, where 0 means not listening. Enabling
 * and disabling the component attaches and detaches that listener.
 */
#include <fmt/format.h>

#include <chrono>
#include <string_view>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/services/services.h"
#include "services/notifications/easy_local_notification.h"
#include "services/notifications/notification_android.h"
#include "services/notifications/notification_desktop.h"

namespace services {
namespace {

std::unique_ptr<ILocalNotification> MakePlatformNotification() {
#ifdef __ANDROID__
    return std::make_unique<NotificationAndroid>();
#else
    return std::make_unique<NotificationDesktop>();
#endif
}

engine::services::ILocalNotificationService& Platform() {
    return engine::services::Current().notifications();
}

}  // namespace

// ---- desktop ----

NotificationDesktop::~NotificationDesktop() {
    // The listener's lambda captures this, so it has to be removed before the object goes; with no
    // current context the removal is skipped.
    if (listener_ && engine::Context::HasCurrent()) UnregisterEvents();
}

void NotificationDesktop::Init(const std::string& id, const std::string& name,
                               const std::string& description) {
    // Kept because CreateNotification stamps this channel on what it sends, so Init must come
    // first.
    _currentChannel = id;
    Platform().RegisterChannel(id, name, description, engine::services::NotificationImportance::High);
    RegisterEvents();
}

void NotificationDesktop::RegisterEvents() {
    // Both Init and OnEnable come through here; the guard keeps a second call from adding a second
    // listener.
    if (listener_) return;
    listener_ = Platform().AddReceivedListener(
        [this](const engine::services::ScheduledNotification& n) { OnNotificationReceived(n.data); });
}

void NotificationDesktop::UnregisterEvents() {
    if (!listener_) return;
    Platform().RemoveReceivedListener(listener_);
    // Back to 0, so a later RegisterEvents attaches again.
    listener_ = 0;
}

void NotificationDesktop::CreateNotification(int id, const std::string& title, const std::string& content,
                                             engine::WallTime pushTime, const std::string& data) {
    engine::services::ScheduledNotification n;
    n.id = id;
    n.channel = _currentChannel;
    n.title = title;
    n.text = content;
    n.fireTime = pushTime;
    n.smallIcon = "icon_small";
    n.largeIcon = "icon_big";
    n.data = data;
    Platform().Send(n);
}

void NotificationDesktop::CancelNotification(int identifier) {
    Platform().Cancel(identifier);
}
void NotificationDesktop::CancelAllNotifications() {
    Platform().CancelAll();
}

// ---- the set-up ----

void EasyLocalNotification::Setup() {
    status = NotificationState::Loading;
    if (!_localNotification) _localNotification = MakePlatformNotification();
    // A repeated Setup drops a routine still waiting for its frame, leaving just the new one to
    // schedule.
    StopAllRoutines();
    StartRoutine(InitNotification());
}

engine::Routine EasyLocalNotification::InitNotification() {
    _localNotification->Init(notificationChannel, "Default Channel", "Generic notifications");
    // Done means the channel is initialised; the reminders are scheduled only after the wait
    // below.
    status = NotificationState::Done;
    co_await engine::NextFrame();
    // Must precede the scheduling: ids are row positions, so if a table shrank from five rows to
    // three, ids 3 and 4 would otherwise stay pending.
    _localNotification->CancelAllNotifications();
    CreateDailyNotifications();
}

void EasyLocalNotification::CreateDailyNotifications() {
    if (!_localNotification) return;
    // Read once for all rows, so times of 60 and 3600 fire 3540 seconds apart.
    engine::WallTime now = engine::Context::Current().clock().WallNow();
    std::vector<LocalNotificationRow> rows =
        notificationTable ? notificationTable() : std::vector<LocalNotificationRow>{};
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // Caught per row: if row 1 throws, it is logged and row 2 still goes out with id 2.
        try {
            _localNotification->CreateNotification(
                i, std::string(engine::Trim(rows[i].title)), std::string(engine::Trim(rows[i].content)),
                engine::WallAfter(now, std::chrono::duration<double>(rows[i].time)), "");
        } catch (const std::exception& e) {
            engine::LogWarning(fmt::format("Create daily notifications error: {0}", e.what()));
        }
    }
}

void EasyLocalNotification::OnEnable() {
    // Before the first Setup there is nothing to attach; Init registers the listener then.
    if (_localNotification) _localNotification->RegisterEvents();
}

void EasyLocalNotification::OnDisable() {
    if (_localNotification) _localNotification->UnregisterEvents();
}

}  // namespace services

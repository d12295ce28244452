// Sets up the game's daily reminders at every start: registers the channel
// "idlegarrik_channel", cancels every notification scheduled before, and one
// frame later schedules one notification per row of the notification table,
// each `time` seconds after this set-up (id = the row's position). A player
// who keeps coming back keeps pushing the reminders into the future.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "services/notifications/local_notification.h"

namespace services {

class EasyLocalNotification : public engine::Component {
public:
    enum class NotificationState { Loading = 0, Done = 1 };

    std::string notificationChannel = "idlegarrik_channel";
    NotificationState status = NotificationState::Loading;
    // The notification table, read when scheduling; the startup binds it to
    // the registry's table. None: an empty table.
    std::function<std::vector<LocalNotificationRow>()> notificationTable;

    void Setup();
    engine::Routine InitNotification();
    void CreateDailyNotifications();

    // Made by the first Setup when none was given.
    ILocalNotification* implementation() const { return _localNotification.get(); }
    void SetImplementation(std::unique_ptr<ILocalNotification> impl) { _localNotification = std::move(impl); }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<ILocalNotification> _localNotification;
};

}  // namespace services

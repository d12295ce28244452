// The game's seam to the phone's local notifications: one implementation per
// platform (NotificationDesktop here; NotificationAndroid on Android), made by
// EasyLocalNotification on its first set-up.
#pragma once
#include <string>

#include "engine/core/clock.h"

namespace services {

class ILocalNotification {
public:
    virtual ~ILocalNotification() = default;
    virtual void Init(const std::string& id, const std::string& name, const std::string& description) = 0;
    virtual void RegisterEvents() = 0;
    virtual void UnregisterEvents() = 0;
    virtual void CreateNotification(int id, const std::string& title, const std::string& content,
                                    engine::WallTime pushTime, const std::string& data) = 0;
    virtual void CancelNotification(int identifier) = 0;
    virtual void CancelAllNotifications() = 0;
};

// One row of the notification table, as much of it as scheduling needs: the
// table's own row type belongs to the game data and is mapped onto this.
struct LocalNotificationRow {
    std::string title;
    std::string content;
    double time = 0;  // seconds after the set-up
};

}  // namespace services

// The desktop implementation of ILocalNotification: every call goes to the
// platform's local notification service (engine/services), whose desktop
// backend keeps the schedule in the data folder and posts due notifications
// while the game runs.
#pragma once
#include <string>

#include "services/notifications/local_notification.h"

namespace services {

class NotificationDesktop : public ILocalNotification {
public:
    ~NotificationDesktop() override;
    void Init(const std::string& id, const std::string& name, const std::string& description) override;
    void RegisterEvents() override;
    void UnregisterEvents() override;
    void CreateNotification(int id, const std::string& title, const std::string& content,
                            engine::WallTime pushTime, const std::string& data) override;
    void CancelNotification(int identifier) override;
    void CancelAllNotifications() override;

    const std::string& currentChannel() const { return _currentChannel; }

private:
    void OnNotificationReceived(const std::string& /*data*/) {}
    std::string _currentChannel;
    int listener_ = 0;
};

}  // namespace services

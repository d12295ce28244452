// The Android implementation of ILocalNotification. It exists only in the
// Android build, where it is written against the platform through JNI (SDL's
// Android activity gives the JNI environment and the activity object):
//   Init            -> NotificationManager.createNotificationChannel with a
//                      NotificationChannel(id, name, IMPORTANCE_HIGH) and the
//                      description; then RegisterEvents.
//   RegisterEvents  -> the activity's onNewIntent hook forwards a tapped
//                      notification's intent data to OnNotificationReceived.
//   CreateNotification -> an AlarmManager.setExactAndAllowWhileIdle at
//                      pushTime whose PendingIntent (request code = id) makes
//                      a BroadcastReceiver build a Notification on
//                      _currentChannel: title, text, small icon "icon_small",
//                      large icon "icon_big", intent extra = data; posted with
//                      NotificationManager.notify(id, ...).
//   CancelNotification -> AlarmManager.cancel of that PendingIntent and
//                      NotificationManager.cancel(id).
//   CancelAllNotifications -> the same for every id the game scheduled
//                      (kept in the app's SharedPreferences) and cancelAll().
// Nothing on the desktop stands in for it.
#pragma once
#ifdef __ANDROID__
#include <string>

#include "services/notifications/local_notification.h"

namespace services {

class NotificationAndroid : public ILocalNotification {
public:
    void Init(const std::string& id, const std::string& name, const std::string& description) override;
    void RegisterEvents() override;
    void UnregisterEvents() override;
    void CreateNotification(int id, const std::string& title, const std::string& content,
                            engine::WallTime pushTime, const std::string& data) override;
    void CancelNotification(int identifier) override;
    void CancelAllNotifications() override;
    void OnNotificationReceived(const std::string& /*data*/) {}

private:
    std::string _currentChannel;
};

}  // namespace services
#endif

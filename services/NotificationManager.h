#pragma once
// Schedules the scene's reminders each time it is created: the channel is deleted and registered
// again, then reminder i (from 0) goes out with identifier i + 1, `Delay` hours from now, so a
// later launch moves every reminder on instead of adding copies.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "services/Notification.h"

class NotificationManager : public platform::Component {
 public:
  static constexpr const char* kChannelId = "channel_id";

  std::string _gameName = "Test";            // notification title
  std::vector<Notification> _notifications;  // in order

  void awake() override { Notifcations(); }

  void Notifcations();
  // `time` in hours from now.
  void SendNotification(const std::string& channel, int notificationID, const std::string& title,
                        const std::string& text, int time);

  // Friendly reminders for scene builders: a day, three days and a week after the last launch.
  [[nodiscard]] static std::vector<Notification> defaultReminders();
};

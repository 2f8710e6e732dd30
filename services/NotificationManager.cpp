/*
 * Rebuilds the notification channel and then schedules each configured reminder on it.
 * Notifcations does this from awake and passes the list entries one by one to SendNotification,
 * which turns a delay in hours into an absolute fire time.
 */
#include "services/NotificationManager.h"

#include "platform/notify/Notifications.h"

using namespace platform;

void NotificationManager::Notifcations() {
  NotificationService& service = notifications();
  // The channel must be registered again before the loop, since the reminders are sent on it.
  service.deleteChannel(kChannelId);
  service.registerChannel(
      {.id = kChannelId, .name = "Default Channel", .description = "Generic notifications", .importance = 4});
  for (std::size_t i = 0; i < _notifications.size(); ++i)
    SendNotification(kChannelId, static_cast<int>(i) + 1, _gameName, _notifications[i].Message,
                     _notifications[i].Delay);
}

void NotificationManager::SendNotification(const std::string& channel, int notificationID, const std::string& title,
                                           const std::string& text, int time) {
  NotificationService& service = notifications();
  // Fire time counts in seconds: 24 hours adds 86400. Widening to 64 bits before multiplying
  // avoids int overflow for large delays.
  service.send({.channel = channel,
                .id = notificationID,
                .title = title,
                .text = text,
                .fireTime = service.now() + static_cast<std::int64_t>(time) * 3600});
}

std::vector<Notification> NotificationManager::defaultReminders() {
  return {
      {"Your snake is hungry! A fresh arena full of pellets is waiting.", 24},
      {"The arena misses you. One more round to top the leaderboard?", 72},
      {"New rivals have grown big this week. Time to show them who is longest!", 168},
  };
}

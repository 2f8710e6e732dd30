#pragma once
// Local reminder notifications: channels and notifications scheduled for a wall-clock time. The
// desktop back end keeps both in the preference store (so they survive restarts) and, having no
// system tray to post to, shows each reminder that came due while the game was closed as a log
// line at the next launch. A phone build puts the platform's notification service behind the
// same interface. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "platform/core/Services.h"

namespace platform {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 0;  // 0 none .. 4 high, as phones rank them
};

struct ScheduledNotification {
  std::string channel;
  int id = 0;  // one notification per identifier: sending it again replaces it
  std::string title;
  std::string text;
  std::int64_t fireTime = 0;  // seconds since the Unix epoch
};

class NotificationService {
 public:
  static constexpr Lifetime kLifetime = Lifetime::App;
  virtual ~NotificationService() = default;
  // Scheduled notifications stay; one whose channel is missing when it comes due is dropped.
  virtual void deleteChannel(std::string_view id) = 0;
  // Registering an existing identifier updates it.
  virtual void registerChannel(const NotificationChannel& channel) = 0;
  virtual void send(const ScheduledNotification& notification) = 0;
  // Called once at start-up: reminders whose time has passed are shown and leave the schedule.
  // Returns them, oldest first.
  virtual std::vector<ScheduledNotification> onLaunch() = 0;
  [[nodiscard]] virtual std::vector<NotificationChannel> channels() const = 0;
  // By identifier.
  [[nodiscard]] virtual std::vector<ScheduledNotification> scheduled() const = 0;
  // Seconds since the Unix epoch, as the service tells time.
  [[nodiscard]] virtual std::int64_t now() const = 0;
};

// Keeps channels and schedule as text under two keys of platform::preferences(), read and
// written on each call (the store in use may change between calls, as it does in tests).
class DesktopNotifications final : public NotificationService {
 public:
  using Clock = std::function<std::int64_t()>;
  static constexpr std::string_view kChannelsKey = "platform.notify.channels";
  static constexpr std::string_view kScheduleKey = "platform.notify.schedule";

  // No clock: the system's.
  explicit DesktopNotifications(Clock clock = {});

  void deleteChannel(std::string_view id) override;
  void registerChannel(const NotificationChannel& channel) override;
  void send(const ScheduledNotification& notification) override;
  std::vector<ScheduledNotification> onLaunch() override;
  [[nodiscard]] std::vector<NotificationChannel> channels() const override;
  [[nodiscard]] std::vector<ScheduledNotification> scheduled() const override;
  [[nodiscard]] std::int64_t now() const override;

 private:
  Clock clock_;
};

// The current engine's service; a DesktopNotifications until another is installed.
NotificationService& notifications();
// Installs `service` (null: a fresh desktop one on next use) and returns the previous one.
std::unique_ptr<NotificationService> setNotifications(std::unique_ptr<NotificationService> service);

}  // namespace platform

/*
 * Stores notification channels and scheduled reminders as escaped text in the preference store and
 * picks out the reminders that have come due. Changes follow one path: load the whole list, edit
 * it in memory, write the whole list back; nothing is cached between calls. send only adds to the
 * schedule. Reminders are reported and removed by onLaunch, which checks their channels at that
 * moment, so a channel has to be registered by then but not when the reminder is sent.
 */
#include "platform/notify/Notifications.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"

namespace platform {

namespace {

// Records are lines of tab-separated fields; tabs, newlines and backslashes inside a field are
// escaped, so any title or text survives.
void appendField(std::string& out, std::string_view field) {
  // Escaped characters become two, a backslash and a letter or second backslash, so a raw tab or
  // newline in the stored text is always a separator. readRecords undoes this.
  for (char c : field) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
}

// Splits stored text into records and fields in one pass, the reverse of appendField. For example,
// "7<tab>100<newline>" gives one record with the fields "7" and "100". It does not judge the field
// count: a blank line yields a record with one empty field, which the loaders reject by size.
std::vector<std::vector<std::string>> readRecords(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields(1);
  bool escaped = false;
  for (char c : text) {
    if (escaped) {
      // A character with no special meaning after a backslash stands for itself, which is also how
      // a doubled backslash becomes a single one.
      fields.back().push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\n') {
      records.push_back(std::move(fields));
      // The vector was just moved from, so it is reset to one empty field; fields.back() relies on
      // there being at least one.
      fields.assign(1, {});
    } else {
      fields.back().push_back(c);
    }
  }
  // Keeps a last record that has no closing newline, while empty text or text ending in a newline
  // adds nothing more.
  if (fields.size() > 1 || !fields[0].empty()) records.push_back(std::move(fields));
  return records;
}

// Succeeds only if the whole string is a number that fits T: "", "12x" and out-of-range values
// fail. On failure `out` may already have been written, as "12x" stores 12, so callers drop the
// record.
template <class T>
bool number(const std::string& s, T& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::vector<NotificationChannel> loadChannels() {
  std::vector<NotificationChannel> out;
  for (auto& f : readRecords(preferences().getString(DesktopNotifications::kChannelsKey))) {
    NotificationChannel c;
    // Malformed records are skipped rather than failing the load. Since changes write back what
    // was loaded, the next save removes them for good.
    if (f.size() != 4 || !number(f[1], c.importance)) continue;
    c.id = std::move(f[0]);
    c.name = std::move(f[2]);
    c.description = std::move(f[3]);
    out.push_back(std::move(c));
  }
  return out;
}

void saveChannels(const std::vector<NotificationChannel>& channels) {
  std::string text;
  for (const NotificationChannel& c : channels) {
    appendField(text, c.id);
    // The order id, importance, name, description must match the indexes in loadChannels.
    // Importance is a number and needs no escaping.
    text += '\t' + std::to_string(c.importance) + '\t';
    appendField(text, c.name);
    text += '\t';
    appendField(text, c.description);
    text += '\n';
  }
  preferences().setString(DesktopNotifications::kChannelsKey, text);
}

std::vector<ScheduledNotification> loadSchedule() {
  std::vector<ScheduledNotification> out;
  for (auto& f : readRecords(preferences().getString(DesktopNotifications::kScheduleKey))) {
    ScheduledNotification n;
    // Field order is id, fire time, channel, title, text, as saveSchedule writes it.
    if (f.size() != 5 || !number(f[0], n.id) || !number(f[1], n.fireTime)) continue;
    n.channel = std::move(f[2]);
    n.title = std::move(f[3]);
    n.text = std::move(f[4]);
    out.push_back(std::move(n));
  }
  return out;
}

void saveSchedule(std::vector<ScheduledNotification>& schedule) {
  // Sorts the caller's vector in place. This is what makes scheduled() return reminders by
  // identifier, since loading keeps the stored order.
  std::sort(schedule.begin(), schedule.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  std::string text;
  for (const ScheduledNotification& n : schedule) {
    text += std::to_string(n.id) + '\t' + std::to_string(n.fireTime) + '\t';
    appendField(text, n.channel);
    text += '\t';
    appendField(text, n.title);
    text += '\t';
    appendField(text, n.text);
    text += '\n';
  }
  preferences().setString(DesktopNotifications::kScheduleKey, text);
}

}  // namespace

DesktopNotifications::DesktopNotifications(Clock clock) : clock_(std::move(clock)) {}

std::int64_t DesktopNotifications::now() const {
  // An injected clock replaces system time everywhere in this class, because onLaunch also asks
  // now().
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void DesktopNotifications::deleteChannel(std::string_view id) {
  auto channels = loadChannels();
  // Deleting an unknown identifier leaves the list as it was. Reminders that name the channel are
  // not touched.
  std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == id; });
  saveChannels(channels);
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
  auto channels = loadChannels();
  // Removing before adding keeps identifiers unique; an updated channel moves to the end of the
  // list.
  std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
  channels.push_back(channel);
  saveChannels(channels);
}

void DesktopNotifications::send(const ScheduledNotification& notification) {
  auto schedule = loadSchedule();
  // Drops an earlier reminder with the same id, so sending again reschedules it. A fire time
  // already past is accepted and comes due at the next onLaunch.
  std::erase_if(schedule, [&](const ScheduledNotification& n) { return n.id == notification.id; });
  schedule.push_back(notification);
  saveSchedule(schedule);
}

std::vector<ScheduledNotification> DesktopNotifications::onLaunch() {
  auto schedule = loadSchedule();
  // The time is read once, so the copy into `due` and the removal below agree. With t = 100 and
  // fire times 40, 100 and 160, the first two are due and 160 stays scheduled.
  const std::int64_t t = now();
  std::vector<ScheduledNotification> due;
  for (const ScheduledNotification& n : schedule)
    if (n.fireTime <= t) due.push_back(n);
  // With nothing due, the store is not written.
  if (due.empty()) return due;
  std::erase_if(schedule, [t](const ScheduledNotification& n) { return n.fireTime <= t; });
  saveSchedule(schedule);
  // The schedule was saved by id, so a stable sort keeps reminders with equal fire times in id
  // order.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
  const auto channels = loadChannels();
  for (const ScheduledNotification& n : due) {
    const bool channelThere = std::any_of(channels.begin(), channels.end(),
                                          [&](const NotificationChannel& c) { return c.id == n.channel; });
    if (channelThere) {
      logInfo("notification: %s: %s", n.title.c_str(), n.text.c_str());
    } else {
      // A reminder without its channel is only logged differently: it has already left the
      // schedule and is still in the returned list.
      logInfo("notification: dropped reminder %d (no channel '%s')", n.id, n.channel.c_str());
    }
  }
  return due;
}

std::vector<NotificationChannel> DesktopNotifications::channels() const { return loadChannels(); }
std::vector<ScheduledNotification> DesktopNotifications::scheduled() const { return loadSchedule(); }

NotificationService& notifications() {
  return Engine::current().services().findOr<NotificationService>(
      [] { return std::make_unique<DesktopNotifications>(); });
}

std::unique_ptr<NotificationService> setNotifications(std::unique_ptr<NotificationService> service) {
  return Engine::current().services().replace(std::move(service));
}

}  // namespace platform

/*
 * Runs the reminder manager through repeated launches on a clock the test moves by hand, and
 * checks what is scheduled, shown and kept from one launch to the next. The fixture's outer engine
 * holds the preference store and the notification service between launches. Each launch moves both
 * into a short-lived engine, runs one frame and moves them back, so that the next launch finds the
 * earlier records. A last test, apart from the fixture, checks that analytics collection goes on
 * after a frame.
 */
#include "services/NotificationManager.h"

#include <gtest/gtest.h>

#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/notify/Notifications.h"
#include "platform/store/PreferenceStore.h"
#include "services/FirebaseInit.h"

using namespace platform;

namespace {

constexpr std::int64_t kHour = 3600;

// A desktop notification service on a clock the test moves, keeping its records in the store of
// the test's engine; every launch takes both over while it runs.
class NotificationManagerTest : public ::testing::Test {
 protected:
  // The service asks for the time through `this`, so a test that changes `clock` moves the
  // service's time without installing it again.
  void SetUp() override {
    setNotifications(std::make_unique<DesktopNotifications>([this] { return clock; }));
  }

  // One launch of a scene holding the manager.
  void launch(std::vector<Notification> reminders) {
    // Both are taken out of the outer engine before the new one exists and handed over once it
    // does; the moves back at the end follow the reverse path.
    std::unique_ptr<PreferenceStore> saved = setPreferences(nullptr);
    std::unique_ptr<NotificationService> service = setNotifications(nullptr);
    Engine engine;
    setPreferences(std::move(saved));
    setNotifications(std::move(service));
    engine.beginBuild();
    auto& m = engine.createObject("NotificationManager").addComponent<NotificationManager>();
    // The fields are filled before endBuild and the first frame, so the manager finds its name and
    // reminders when it starts.
    m._gameName = "Twistrel";
    m._notifications = std::move(reminders);
    engine.endBuild();
    engine.runFrames(1);
    // Both must be out before `engine` dies at the end of this function, and the outer engine must
    // be current again before they are put back, or they would not land there.
    saved = setPreferences(nullptr);
    service = setNotifications(nullptr);
    outer.makeCurrent();
    setPreferences(std::move(saved));
    setNotifications(std::move(service));
  }

  Engine outer;
  // In seconds, like kHour; its starting value does not matter, as the tests work with
  // differences.
  std::int64_t clock = 1'700'000'000;
};

TEST_F(NotificationManagerTest, AnEmptyListRegistersTheChannelAgainAndSchedulesNothing) {
  // Registered under the manager's own channel id with other values, so the checks show that the
  // launch overwrites the channel and does not add a second.
  notifications().registerChannel({.id = "channel_id", .name = "Old", .description = "stale", .importance = 1});
  launch({});
  const auto channels = notifications().channels();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].id, "channel_id");
  EXPECT_EQ(channels[0].name, "Default Channel");
  EXPECT_EQ(channels[0].description, "Generic notifications");
  EXPECT_EQ(channels[0].importance, 4);
  EXPECT_TRUE(notifications().scheduled().empty());
}

TEST_F(NotificationManagerTest, ALaunchAnHourLaterMovesTheReminderOnInsteadOfAddingOne) {
  launch({{"Come back!", 24}});
  // The second launch sends the reminder under the same id, 1, so its time is counted anew: 24
  // hours from now, or 25 from the first launch.
  clock += kHour;
  launch({{"Come back!", 24}});
  const auto scheduled = notifications().scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].id, 1);
  EXPECT_EQ(scheduled[0].channel, "channel_id");
  EXPECT_EQ(scheduled[0].title, "Twistrel");
  EXPECT_EQ(scheduled[0].text, "Come back!");
  EXPECT_EQ(scheduled[0].fireTime, clock + 24 * kHour);
}

TEST_F(NotificationManagerTest, DueRemindersAreShownOnceAtTheNextLaunchAndTextsSurviveTheStore) {
  // Tab, line breaks and backslashes are what a text record could confuse with its own separators
  // or escapes.
  const std::string odd = "tab\there\nnew line \\ backslash";
  launch({{odd, 1}, {"later", 48}, {"no channel", 2}});
  // Ids follow the position in the list, so 3 belongs to the third reminder and this replaces it.
  // Three records remain, due after 1, 48 and 2 hours; at three hours the first and the last are
  // due, even though the channel "gone" was not registered here.
  notifications().send({.channel = "gone", .id = 3, .title = "T", .text = "no channel", .fireTime = clock + 2 * kHour});
  EXPECT_TRUE(notifications().onLaunch().empty());  // nothing due yet
  clock += 3 * kHour;
  const auto due = notifications().onLaunch();
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].text, odd);
  EXPECT_EQ(due[1].id, 3);
  const auto left = notifications().scheduled();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].text, "later");
  // Showing a reminder also removes its record, so asking again at the same time yields nothing.
  EXPECT_TRUE(notifications().onLaunch().empty());
}

TEST(FirebaseInitTest, SwitchesCollectionOnWhenTheCheckCompletes) {
  Engine engine;
  EXPECT_FALSE(analytics().collectionEnabled());
  engine.createObject("FirebaseInit").addComponent<FirebaseInit>();
  engine.runFrames(1);
  EXPECT_TRUE(analytics().collectionEnabled());
}

}  // namespace

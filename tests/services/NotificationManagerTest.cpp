/*
 * Checks that launching a scene with the notification manager registers its channel and schedules
 * its reminders, and that repeated launches replace reminders instead of piling them up. Each
 * launch builds and destroys an engine, while the store and the notification service last for the
 * whole test, as they would on a device. Time comes from a clock field that the tests move by
 * hand. A separate test at the end checks that the Firebase component switches analytics
 * collection on.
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

// In seconds, the unit of the test clock, so a delay in hours is multiplied by this to give a fire
// time.
constexpr std::int64_t kHour = 3600;

// A fresh store and a desktop notification service on a clock the test moves.
class NotificationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousStore = setPreferences(PreferenceStore::openInMemory());
    // The service reads the clock through the captured fixture at each call, so changing the field
    // moves its time at once. The service must therefore not outlive the fixture; TearDown takes
    // it out.
    previousService = setNotifications(std::make_unique<DesktopNotifications>([this] { return clock; }));
  }
  void TearDown() override {
    setNotifications(std::move(previousService));
    setPreferences(std::move(previousStore));
  }

  // One launch of a scene holding the manager.
  void launch(std::vector<Notification> reminders) {
    Engine engine;
    // The name and the list are filled in before endBuild, so that the manager has them when it
    // starts; the engine is gone when launch returns.
    engine.beginBuild();
    auto& m = engine.createObject("NotificationManager").addComponent<NotificationManager>();
    m._gameName = "Twistrel";
    m._notifications = std::move(reminders);
    engine.endBuild();
    engine.runFrames(1);
  }

  std::int64_t clock = 1'700'000'000;
  std::unique_ptr<PreferenceStore> previousStore;
  std::unique_ptr<NotificationService> previousService;
};

TEST_F(NotificationManagerTest, AnEmptyListRegistersTheChannelAgainAndSchedulesNothing) {
  // A channel with the same id but other details is put in first, so the checks show that a launch
  // overwrites it and does not skip an id already known.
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
  clock += kHour;
  launch({{"Come back!", 24}});
  const auto scheduled = notifications().scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].id, 1);
  EXPECT_EQ(scheduled[0].channel, "channel_id");
  EXPECT_EQ(scheduled[0].title, "Twistrel");
  EXPECT_EQ(scheduled[0].text, "Come back!");
  // Counted from the second launch: 24 hours, or 86400 s, after the moved clock. A reminder left
  // over from the first launch would be 3600 s earlier.
  EXPECT_EQ(scheduled[0].fireTime, clock + 24 * kHour);
}

TEST_F(NotificationManagerTest, DueRemindersAreShownOnceAtTheNextLaunchAndTextsSurviveTheStore) {
  const std::string odd = "tab\there\nnew line \\ backslash";
  launch({{odd, 1}, {"later", 48}, {"no channel", 2}});
  // Ids follow the list from 1, so id 3 replaces the third reminder, with the same text and time
  // but a channel that was never registered. It still has to come out when due.
  notifications().send({.channel = "gone", .id = 3, .title = "T", .text = "no channel", .fireTime = clock + 2 * kHour});
  EXPECT_TRUE(notifications().onLaunch().empty());  // nothing due yet
  // At 3 hours the reminders for 1 and 2 hours are due and the one for 48 is not, so two come out
  // and one stays.
  clock += 3 * kHour;
  const auto due = notifications().onLaunch();
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].text, odd);
  EXPECT_EQ(due[1].id, 3);
  const auto left = notifications().scheduled();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].text, "later");
  // The clock has not moved, so an empty answer shows that handing reminders out also removes
  // them.
  EXPECT_TRUE(notifications().onLaunch().empty());
}

TEST(FirebaseInitTest, SwitchesCollectionOnWhenTheCheckCompletes) {
  auto previous = setAnalytics(std::make_unique<DesktopAnalytics>());
  EXPECT_FALSE(analytics().collectionEnabled());
  {
    // The inner block destroys the engine before the previous analytics object is put back.
    Engine engine;
    engine.createObject("FirebaseInit").addComponent<FirebaseInit>();
    engine.runFrames(1);
  }
  EXPECT_TRUE(analytics().collectionEnabled());
  setAnalytics(std::move(previous));
}

}  // namespace

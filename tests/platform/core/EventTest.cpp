// The engine's one event type: order, and listeners coming and going while it is invoked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"

using platform::Event;
using platform::ListenerId;

namespace {

TEST(EventTest, RemovalDuringInvokeTakesEffectAndAdditionsWaitForTheNextInvoke) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference; it gets its real id
  // before the first invoke.
  ListenerId second{};
  ev.addListener([&](int v) {
    calls.push_back("a" + std::to_string(v));
    ev.removeListener(second);
    ev.addListener([&](int w) { calls.push_back("c" + std::to_string(w)); });
  });
  second = ev.addListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  ev.invoke(1);
  ev.invoke(2);
  // invoke(1) runs a, which removes b before its turn and adds a c that stays silent. invoke(2)
  // runs a and that c, while the second c waits.
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "c2"}));
  EXPECT_EQ(ev.listenerCount(), 3u);  // a, and the two c's it added
}

TEST(EventTest, AListenerMayLeaveFromInsideItsOwnCallAndRemovingAllEmptiesIt) {
  Event<bool> ev;
  std::vector<std::string> heard;
  ListenerId self{};
  // The lambda reads self when it is called, by which time addListener has returned and set it.
  self = ev.addListener([&](bool v) {
    heard.push_back(v ? "a+" : "a-");
    ev.removeListener(self);
  });
  ev.addListener([&](bool v) { heard.push_back(v ? "b+" : "b-"); });
  ev.invoke(true);
  ev.invoke(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"a+", "b+", "b-"}));
  EXPECT_FALSE(ev.empty());
  ev.removeAllListeners();
  EXPECT_TRUE(ev.empty());
  ev.removeListener(ListenerId::None);  // harmless
  ev.invoke(true);
  // Still the three entries from before: the last invoke had nobody to call.
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace

// Every page and popup at every screen shape (the phones' notches included): nothing that takes
// presses overlaps or is smaller than a fingertip, nothing leaves the safe area, no text is cut
// or crowded, pages keep apart, modal pages hide what is under them, and the controls sit by the
// thumbs (support/LayoutAudit.h has the rules, support/PageTour.h the walk).
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/FontLibrary.h"
#include "support/LayoutAudit.h"
#include "support/PageTour.h"

namespace {

// Faults known to stay until work on them lands; each names the fault. A listed fault that no
// longer shows fails the check too, so the list is pruned when it is mended.
struct KnownFault {
  const char* stops;  // a stop name, or a prefix ending in '*', or "*"
  const char* rule;
  const char* object;  // the first object named, the same way
  const char* fault;
};
// None at present; a fault found before its mend lands goes in a list here, naming what it is.
constexpr std::span<const KnownFault> kKnownFaults{};

bool matches(std::string_view pattern, std::string_view text) {
  if (pattern == "*") return true;
  if (!pattern.empty() && pattern.back() == '*') return text.starts_with(pattern.substr(0, pattern.size() - 1));
  return pattern == text;
}

// Walks one group of the tour and audits each stop at every shape.
void check(const char* groupName) {
  ASSERT_TRUE(platform::FontLibrary::init());
  const pagetour::Group* group = nullptr;
  for (const pagetour::Group& g : pagetour::kGroups)
    if (std::string_view(g.name) == groupName) group = &g;
  ASSERT_NE(group, nullptr) << groupName;

  std::vector<std::string> stops;
  std::set<const KnownFault*> seen;
  const auto visit = [&](platform::Engine& engine, const char* stop) {
    stops.emplace_back(stop);
    for (const layout::Shape& shape : layout::kShapes) {
      layout::applyShape(engine, shape, false);
      for (const layout::Finding& f : layout::audit(engine)) {
        const KnownFault* known = nullptr;
        for (const KnownFault& k : kKnownFaults)
          if (matches(k.stops, stop) && k.rule == f.rule && matches(k.object, f.first)) known = &k;
        if (known) {
          seen.insert(known);
        } else {
          ADD_FAILURE() << stop << " at " << shape.name << ": " << f.describe();
        }
      }
    }
  };
  pagetour::walk(*group, visit, [&](const std::string& why) { ADD_FAILURE() << groupName << ": " << why; });
  EXPECT_FALSE(stops.empty());
  // A known fault whose stops this group visits, and that none of them showed, is mended.
  for (const KnownFault& k : kKnownFaults) {
    if (std::string_view(k.stops) == "*" || seen.count(&k)) continue;
    for (const std::string& stop : stops)
      if (matches(k.stops, stop)) {
        ADD_FAILURE() << "listed as known but no longer shown: " << k.fault << " (" << k.stops << ", " << k.rule << ", "
                      << k.object << "): take it off the list";
        break;
      }
  }
}

TEST(LayoutCheck, LaunchScreenAndPromotion) { check("launch"); }
TEST(LayoutCheck, FirstLaunchMenuAndItsPopups) { check("menu"); }
TEST(LayoutCheck, ReturningPlayersMenu) { check("returning"); }
TEST(LayoutCheck, SkinPage) { check("skins"); }
TEST(LayoutCheck, MatchControlsPauseAndResult) { check("match"); }
TEST(LayoutCheck, ContinueOfferAndCountdown) { check("closing"); }
TEST(LayoutCheck, RatingPromptOnTheResultPage) { check("rating"); }
TEST(LayoutCheck, OnlineSharePopup) { check("online"); }
TEST(LayoutCheck, ChallengePopups) { check("challenge"); }
TEST(LayoutCheck, BattleOverlays) { check("battle"); }

}  // namespace

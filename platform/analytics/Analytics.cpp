/*
 * Keeps a collection switch behind the analytics interface and finds or replaces the current
 * engine's service, making a DesktopAnalytics on first use.
 */
#include "platform/analytics/Analytics.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

void DesktopAnalytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // Runs before this returns; an empty callback is allowed.
  if (done) done(DependencyStatus::Available);
}

void DesktopAnalytics::setCollectionEnabled(bool enabled) {
  // Compares before storing, so repeating the same setting logs nothing.
  if (enabled != enabled_) logInfo("analytics: collection %s (desktop: nothing is sent)", enabled ? "on" : "off");
  enabled_ = enabled;
}

AnalyticsService& analytics() {
  return Engine::current().services().findOr<AnalyticsService>([] { return std::make_unique<DesktopAnalytics>(); });
}

std::unique_ptr<AnalyticsService> setAnalytics(std::unique_ptr<AnalyticsService> service) {
  return Engine::current().services().replace(std::move(service));
}

}  // namespace platform

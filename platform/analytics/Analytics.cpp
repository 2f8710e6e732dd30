/*
 * Keeps one process-wide analytics service in a function-local static, which is filled on first
 * use or swapped by setAnalytics.
 */
#include "platform/analytics/Analytics.h"

#include <utility>

#include "platform/core/Log.h"

namespace platform {

namespace {
std::unique_ptr<AnalyticsService>& installed() {
  static std::unique_ptr<AnalyticsService> service;
  return service;
}
}  // namespace

void DesktopAnalytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  if (done) done(DependencyStatus::Available);
}

void DesktopAnalytics::setCollectionEnabled(bool enabled) {
  if (enabled != enabled_) logInfo("analytics: collection %s (desktop: nothing is sent)", enabled ? "on" : "off");
  enabled_ = enabled;
}

AnalyticsService& analytics() {
  auto& s = installed();
  if (!s) s = std::make_unique<DesktopAnalytics>();
  return *s;
}

std::unique_ptr<AnalyticsService> setAnalytics(std::unique_ptr<AnalyticsService> service) {
  // The slot takes the new pointer and the old one passes to the caller, so a reference obtained
  // earlier from analytics() dangles once the returned pointer is destroyed.
  return std::exchange(installed(), std::move(service));
}

}  // namespace platform

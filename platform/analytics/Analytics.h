#pragma once
// Usage analytics. The desktop back end sends nothing anywhere: it only keeps the collection
// switch so start-up can be checked. A phone build puts the analytics SDK behind the same
// interface and hands its completions to the main thread. Main thread.
#include <functional>
#include <memory>
#include "platform/core/Services.h"

namespace platform {

enum class DependencyStatus { Available, Unavailable };

class AnalyticsService {
 public:
  static constexpr Lifetime kLifetime = Lifetime::App;
  virtual ~AnalyticsService() = default;
  // Checks (and where it can, repairs) what the SDK needs; `done` runs on the main thread.
  virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void setCollectionEnabled(bool enabled) = 0;
  [[nodiscard]] virtual bool collectionEnabled() const = 0;
};

class DesktopAnalytics final : public AnalyticsService {
 public:
  // Nothing to check on a desktop: `done` runs at once with Available.
  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void setCollectionEnabled(bool enabled) override;
  [[nodiscard]] bool collectionEnabled() const override { return enabled_; }

 private:
  bool enabled_ = false;
};

// The current engine's service; a DesktopAnalytics until another is installed.
AnalyticsService& analytics();
// Installs `service` (null: a fresh desktop one on next use) and returns the previous one.
std::unique_ptr<AnalyticsService> setAnalytics(std::unique_ptr<AnalyticsService> service);

}  // namespace platform

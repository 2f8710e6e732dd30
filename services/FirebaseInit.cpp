#include "services/FirebaseInit.h"

#include "platform/analytics/Analytics.h"

using namespace platform;

void FirebaseInit::start() {
  // The completion may come later (on a phone); it touches only the service, never this object.
  analytics().checkAndFixDependencies([](DependencyStatus) { analytics().setCollectionEnabled(true); });
}

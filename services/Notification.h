#pragma once
// One reminder of the notification manager, set in the scene.
#include <cstdint>
#include <string>

struct Notification {
  std::string Message;     // the reminder's text
  std::int32_t Delay = 0;  // hours from scheduling until it fires
};

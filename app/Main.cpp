#include <cstdio>

#include "platform/core/Engine.h"

int main() {
  platform::Engine engine;
  engine.runFrames(1);
  return 0;
}

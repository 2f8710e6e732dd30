/*
 * Passes this instance's Android listing address to the platform's opener.
 */
#include "menu/RateManager.h"

#include "platform/device/UrlOpener.h"

void RateManager::rateGame() { platform::UrlOpener::open(androidAppStoreUrl); }

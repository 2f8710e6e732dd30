#include "menu/RateManager.h"

#include "services/OpenAddress.h"

void RateManager::rateGame() { openAddress(androidAppStoreUrl); }

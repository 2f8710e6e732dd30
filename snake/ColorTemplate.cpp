#include "snake/ColorTemplate.h"

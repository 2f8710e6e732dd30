#include "arena/AI.h"

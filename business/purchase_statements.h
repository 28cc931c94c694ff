#pragma once

// Kept for code that includes the old place: the module lives in store/.
#include "store/purchase_statements.h"

#include "runtime/hiscores.h"

// Hiscore tables come with their own work; until then there are none.
void destroy_hiscore_tables() {}

// Hiscore tables.
#pragma once

void destroy_hiscore_tables();

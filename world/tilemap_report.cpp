#include "world/report.h"

// The tilemap section comes with the tilemaps; until then there are none.
bool report_tilemaps()
{
    add_report_line("NO TILEMAPS TO PROCESS...\n");
    return true;
}

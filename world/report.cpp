#include "world/report.h"

// The report comes with its own work; until then it is empty.
bool cross_reference_resources()
{
    return true;
}
void write_report() {}
void free_report_lines() {}

// The cross-reference report of names that are set but missing.
#pragma once

bool cross_reference_resources();
void write_report();
void free_report_lines();

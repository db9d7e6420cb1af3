// The cross-reference report: after loading, every name a world file stores
// is resolved to its word-list value, and every name that is set but missing
// is written to "report.txt" of the project folder.
#pragma once

#define REPORT_LINE_SIZE 512
#define REPORT_BUFFER_STEP 64

typedef char ReportLine[REPORT_LINE_SIZE];

extern ReportLine *report_buffer;
extern int report_line_count;
extern int report_lines_to_write;

// Copies the text (cut to 511 characters) into the next line; the new count.
int add_report_line(const char *text);
// The whole report, in sections; true when both the tileset and the tilemap
// reports passed.
bool cross_reference_resources();
// The tilemap section (false only when a map names a missing tileset).
bool report_tilemaps();
// Writes the first report_lines_to_write lines to "report.txt", replacing it.
void write_report();
void free_report_lines();

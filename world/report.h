// The cross-reference report: after loading, every name a world file stores
// is resolved to its word-list value, and every name that is set but missing
// is written to "report.txt" of the project folder.
#pragma once
#include <string>
#include <vector>

#include "core/unresolved_names.h"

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
// The text of the first report_lines_to_write lines.
std::string get_report_text();
// Writes the first report_lines_to_write lines to "report.txt", replacing it.
void write_report();
void free_report_lines();

// The file a map or tileset was read from, as a message names it: the
// folder of its word list ("tilemaps/"), its load name and the list's
// extension, spelt as the file is on disk.
std::string name_world_file(const char *list, const char *load_name);
// Why the world file of a record whose file was refused at load was
// refused, in capitals as the report says it ("IS A FOLDER"): asked of the
// file again, as the record keeps no cause.
std::string describe_refused_file(const char *list, const char *load_name);

// The names a report line finds missing, as the file holds them, are kept
// for the prepare to tell (core/unresolved_names.h). "UNSET", the name of
// nothing, is never one: its lines only say what still needs assigning.
// Nor is the uid -1, the editor's none. In a prepare (prepare_run,
// core/run_flags.h) the tilemap report also resolves the zone, spawn point,
// AI node and location types, the AI node connections and the spawn point
// relations, gives each that names nothing a line, and no "ARE OKAY" or
// "PEACHY" line covers it; a game or editor run resolves those to -1 (or
// drops them) in silence.
//
// Notes one, unless the name (or, for a list that is missing, the list's
// name) is "UNSET".
void note_unresolved_name(const std::string &file, const std::string &record, const char *what, const char *name,
                          const char *list, bool list_missing);
// Notes a uid (not -1) that names no record of the map; records: "spawn
// points of map 'LEVEL'".
void note_unresolved_uid(const std::string &file, const std::string &record, const char *what, int uid,
                         const std::string &records);

// Tilemap text files ("tilemaps/<NAME>.txt", the source configuration's) and
// the packed "tilemaps.dat" (the packed configuration's). Both are read once
// at start-up and written at exit only when the editor ran.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "world/tilemaps.h"

#define TILEMAP_LINE_SIZE 1024
// The most records a section of a map (zones, spawn points, gates, remote
// connections, AI nodes) and the most parameters or connections one record
// may hold.
#define TILEMAP_RECORD_LIMIT 65536

#define TILEMAP_DAT_RECORD_SIZE 356
#define ZONE_DAT_RECORD_SIZE 192
#define AI_ZONE_GATE_DAT_RECORD_SIZE 44
#define AI_ZONE_REMOTE_DAT_RECORD_SIZE 28
#define AI_NODE_DAT_RECORD_SIZE 184
#define SPAWN_POINT_DAT_RECORD_SIZE 284
#define PARAMETER_DAT_RECORD_SIZE 200

// One tilemap per TILEMAPS entry, in list order, each from its text file.
void load_all_tilemaps();
// Reads "tilemaps/<file_name>" of the project into the record. A file that
// cannot be opened leaves the record as it is, silently. The name and load
// name become the file name upper-cased and cut at its first '.'. After
// reading, every cell plane holds exactly layers x width x height elements
// and the vertex mode's colour plane its own size. A file whose reading
// dropped, bent or misplaced something it holds is read as far as it goes,
// marked damaged and named in a message (core/text_damage.h).
void load_tilemap_text(const char *file_name, int tilemap);
// "tilemaps/<name>.txt" written through a temporary file; false, with
// "Could not save map!", when it could not be written (the old file stays).
bool save_tilemap_text(int tilemap);

// Replaces the tilemaps with those of "tilemaps.dat". A missing file gives
// "Could not open tilemaps.dat!"; a short or damaged one is refused whole
// with a message. Either way no tilemaps are left.
void load_tilemaps_dat();
// The same from bytes in memory: true when they were a whole tilemaps.dat;
// otherwise the tilemaps are left as they were and *problem says why.
bool read_tilemaps_dat_bytes(const unsigned char *bytes, size_t size, const char **problem);
// One map's block (the record, its planes and its arrays) appended to the bytes.
void append_tilemap_dat(std::string *bytes, int tilemap);
// "tilemaps.dat" written whole through a temporary file; false, with
// "Could not save tilemaps.dat!", when it could not be written (the old
// file is then kept).
bool save_tilemaps_dat();

// At exit when the editor ran: the text file of every changed map, then the
// file of each renamed map's old name removed (once its new file is in
// place), then "tilemaps.dat" with every map. A map not read whole from its
// file (refused or damaged) writes neither its file nor "tilemaps.dat",
// and the log says so.
void save_all_tilemaps();

// The parts of a tilemap text file, each read and written by a file of its
// own: the cell planes (world/tilemap_text_planes.cpp) and the counted
// sections of records (world/tilemap_text_sections.cpp); the head values and
// the file as a whole are world/tilemap_files.cpp's.
#pragma once
#include <cstdio>
#include <string>

#include "core/datafiles.h"
#include "world/tilemap_planes.h"
#include "world/tilemaps.h"

// What reading one file met that no file the program writes holds. The
// file is read as far as it goes all the same; only the first fault met is
// told, as the one that explains the others.
struct TilemapDamage {
    std::string fault;  // what is wrong and how to mend it; empty while nothing is
    bool end_met;       // a line holding "#END OF FILE" was read as the file's own
};
void note_tilemap_damage(TilemapDamage *damage, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The first head or plane key that the line holds, in its upper-case form;
// nullptr when it holds none.
const char *find_tilemap_main_key(const char *upper_line);

// The next line of the file, cut at its first carriage return or line feed;
// the first line too long for the buffer is reported once (*warned).
bool read_tilemap_line(TextSource *source, char *line, const char *file_name, bool *warned);

// The planes whose keys stand in the (upper-cased) main-level line, each
// read from the lines after it.
// A plane that ends before its last cell is damage.
void read_tilemap_planes(const char *line, FILE *file, Tilemap &map, TilemapPlaneSizes *sizes, TilemapDamage *damage);
// The first plane key that the line holds; nullptr when it holds none.
const char *find_tilemap_plane_key(const char *upper_line);
// The planes from "#MAP TILE DATA" on, and the colour plane of the mode.
void write_tilemap_planes(FILE *file, const Tilemap &map, int vertex_mode);

// The sections whose count keys stand in the (upper-cased) main-level line,
// each read from the lines after it up to its end key. Fewer numbered
// records than the count, or a section without its end key that read keys
// of other parts of the file as its own, is damage.
void read_tilemap_sections(const char *line, TextSource *source, Tilemap &map, const char *file_name, bool *warned,
                           TilemapDamage *damage);
// Every section, zones first.
void write_tilemap_sections(FILE *file, const Tilemap &map);
// Releases a node's three connection arrays; its count becomes 0.
void free_ai_node_connection_arrays(AiNode *node);

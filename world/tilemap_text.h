// The parts of a tilemap text file, each read and written by a file of its
// own: the cell planes (world/tilemap_text_planes.cpp) and the counted
// sections of records (world/tilemap_text_sections.cpp); the head values and
// the file as a whole are world/tilemap_files.cpp's.
#pragma once
#include <cstdio>

#include "core/datafiles.h"
#include "world/tilemap_planes.h"
#include "world/tilemaps.h"

// The next line of the file, cut at its first carriage return or line feed;
// the first line too long for the buffer is reported once (*warned).
bool read_tilemap_line(TextSource *source, char *line, const char *file_name, bool *warned);

// The planes whose keys stand in the (upper-cased) main-level line, each
// read from the lines after it.
void read_tilemap_planes(const char *line, FILE *file, Tilemap &map, TilemapPlaneSizes *sizes);
// The planes from "#MAP TILE DATA" on, and the colour plane of the mode.
void write_tilemap_planes(FILE *file, const Tilemap &map, int vertex_mode);

// The sections whose count keys stand in the (upper-cased) main-level line,
// each read from the lines after it up to its end key.
void read_tilemap_sections(const char *line, TextSource *source, Tilemap &map, const char *file_name, bool *warned);
// Every section, zones first.
void write_tilemap_sections(FILE *file, const Tilemap &map);
// Releases a node's three connection arrays; its count becomes 0.
void free_ai_node_connection_arrays(AiNode *node);

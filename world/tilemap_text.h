// The parts of a tilemap text file, each read and written by a file of its
// own: the cell planes (world/tilemap_text_planes.cpp) and the counted
// sections of records (world/tilemap_text_sections.cpp); the head values and
// the file as a whole are world/tilemap_files.cpp's.
#pragma once
#include <cstdio>
#include <string>

#include "core/datafiles.h"
#include "core/text_damage.h"
#include "world/tilemap_planes.h"
#include "world/tilemaps.h"

// The plane whose values the lines right after it may go on with: values
// past its last cell are told once a line of no numbers closes it.
struct OpenPlane {
    const char *plane;  // as the damage names it; nullptr while none is open
    size_t values;      // the values it was given, its own and those past them
    size_t units;       // its cells, or layers
    size_t per_unit;    // values a unit
    const char *unit;   // what the units are, as the damage names them
    int line;           // the line of the first value past them; 0 for none
    std::string text;   // that value
};

// One reading of a map's file: where it is, and what it met that the damage
// rule names (core/text_damage.h).
#define TILEMAP_SECTION_COUNT 5
struct TilemapReading {
    TextSource *source;
    const char *file_name;
    TextDamage damage;
    bool counted[TILEMAP_SECTION_COUNT];  // the section's count key was read
    bool plane_read;                      // a plane was read: the size lines shape it
    bool colour_plane_read;               // a colour plane was read: the mode line shapes it
    OpenPlane open_plane;
};
// The first head key, vertex mode key or plane key that the (upper-cased)
// line holds; nullptr when it holds none.
const char *find_tilemap_main_key(const char *upper_line);
// The part of the file and the key of the (upper-cased) line, for a line
// that holds none of the keys of where it stands; false when it holds no
// key of the map at all.
bool find_tilemap_key_owner(const char *upper_line, const char **key, const char **owner);
// The main level (the head, the planes and the sections' count lines) as
// the damage names it where it stands, and as the part a key belongs to.
#define TILEMAP_MAIN_PART "its main level"
#define TILEMAP_MAIN_OWNER "the map's main level"

// The next line of the file, cut at its first carriage return or line
// feed; a line too long for the buffer, or cut by a NUL byte, is damage.
bool read_tilemap_line(TilemapReading *reading, char *line);
// A main-level line that holds no key: values past the last cell of the
// plane just read, or a line that only separates values, are the plane's;
// true when the line was taken so. Any other line closes the plane, whose
// values past its last cell are then damage (close_tilemap_plane).
bool continue_tilemap_plane(TilemapReading *reading, const char *line);
void close_tilemap_plane(TilemapReading *reading);

// The planes whose keys stand in the (upper-cased) main-level line, each
// read from the lines after it; true when the line holds a plane key. A
// plane that ends before its last cell (named at its key's line), a value
// it cannot hold or of only blanks, or values past its last cell, are
// damage.
bool read_tilemap_planes(const char *line, TilemapReading *reading, Tilemap &map, TilemapPlaneSizes *sizes);
// The first plane key that the line holds; nullptr when it holds none.
const char *find_tilemap_plane_key(const char *upper_line);
// The planes from "#MAP TILE DATA" on, and the colour plane of the mode.
void write_tilemap_planes(FILE *file, const Tilemap &map, int vertex_mode);

// The sections whose count keys stand in the (upper-cased) main-level line,
// each read from the lines after it up to its end key; true when the line
// holds a count key. What each section's lines do not read as they say is
// damage (core/text_damage.h).
bool read_tilemap_sections(const char *line, TilemapReading *reading, Tilemap &map);
// Every section, zones first.
void write_tilemap_sections(FILE *file, const Tilemap &map);
// Releases a node's three connection arrays; its count becomes 0.
void free_ai_node_connection_arrays(AiNode *node);

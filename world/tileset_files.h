// Tileset text files ("tilesets/<NAME>.TXT", the source configuration's) and
// the packed "tilesets.dat" (the packed configuration's). Both are read once
// at start-up and written at exit only when the editor ran.
#pragma once
#include <cstddef>
#include <string>

#include "world/tilesets.h"

#define TILESET_LINE_SIZE 1024
#define TILESET_DAT_RECORD_SIZE 216
#define TILE_DAT_RECORD_SIZE 180

// One tileset per TILESETS entry, in list order, each from its text file.
void load_all_tilesets();
// Reads "tilesets/<file_name>" of the project into the record; a file that
// cannot be opened leaves the record as it is, silently. The name and load
// name become the file name upper-cased and cut at its first '.'. A file
// whose reading dropped, bent or misplaced something it holds is read as
// far as it goes, marked damaged and named in a message
// (core/text_damage.h).
void load_tileset_text(const char *file_name, int tileset);
// The text file's content, and the file written from it ("%s.TXT" from the
// name, through a temporary file). False, with a message, when it could not
// be written; the old file is then kept.
std::string format_tileset_text(int tileset);
bool save_tileset_text(int tileset);

// Replaces the tilesets with those of "tilesets.dat". A missing file gives
// "Could not open tilesets.dat!"; a short or damaged one is refused whole
// with a message. Either way no tilesets are left.
void load_tilesets_dat();
// The same from bytes in memory: true when they were a whole tilesets.dat;
// otherwise the tilesets are left as they were and *problem says why.
bool read_tilesets_dat_bytes(const unsigned char *bytes, size_t size, const char **problem);
// One tileset's block (the record and its tiles) appended to the bytes.
void append_tileset_dat(std::string *bytes, int tileset);
// "tilesets.dat" written whole through a temporary file; false, with a
// message, when it could not be written (the old file is then kept).
bool save_tilesets_dat();

// At exit when the editor ran: every tileset's text file, then the text file
// of each renamed tileset's old name removed, then "tilesets.dat". A
// damaged tileset writes neither its file nor "tilesets.dat", and the log
// says so.
void save_all_tilesets();

// The project's text table: every text a game shows, and the names of its
// save games and hiscore files. Read from the tagged text sources (one text
// a line, in the order of the TEXT word list, so a script's TEXT value is the
// index here) or from the compiled "cptf.txt", which holds the texts without
// their tags.
#pragma once
#include <cstdint>

#define TEXT_TAG_SIZE 64
// A source line holds up to 65535 characters.
#define TEXT_SOURCE_LINE_SIZE 65536
// The count and length lines of "cptf.txt".
#define COMPILED_TEXT_NUMBER_LINE_SIZE 512

struct TextEntry {
    char tag[TEXT_TAG_SIZE];  // upper case; empty when read from "cptf.txt"
    int32_t length;
    char *text;  // owned by the table; never null in a filled table
};

extern TextEntry *text_table;
extern int text_count;

// Builds the table from the TEXTFILES sources, text_count entries from the
// size of the TEXT list. Entries that no source line fills hold "".
void load_text_files();
// Writes "cptf.txt" in the project folder (a temporary file renamed over the
// old one).
void write_compiled_texts();
// Reads "cptf.txt" from the project's "data.dat", or the loose file.
void read_compiled_texts_packed();
void read_compiled_texts();
void free_text_table();

// The text; "INVALID INDEX!" for -1 or any index outside the table.
const char *get_text(int index);
// The text a script names a file by (kind: "Hiscore table", "Save game",
// "Demo"); null, with "<kind> text <index> names no text: nothing was
// saved." (or "loaded."), for an index outside the table: every such
// number would otherwise name the one file "INVALID INDEX!".
const char *get_file_name_text(int index, const char *kind, bool saving);
// The stored length minus 1 (-1 for an index outside the table).
int get_text_length_minus_one(int index);
// The length, 0 outside the table.
int get_text_length(int index);
// Upper-cases the tag in place; the first text with that tag, or -1. Only a
// table read from the sources has tags.
int find_text_by_tag(char *tag);
// The text of the tag, or "TAG '%s' CANNOT BE FOUND!" (in a buffer that the
// next call overwrites).
const char *get_text_by_tag(char *tag);
int get_text_length_by_tag(char *tag);

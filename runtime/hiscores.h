// Hiscore tables: any number, each known by a unique id, each a fixed number
// of name and score entries, best first. Saved to and loaded from text files
// named by text-table entries, every entry with a check code so that a score
// edited by hand loads as 0; and the upload codes a player submits on the
// game's score web page, appended to "hiscore_upload_codes.txt".
#pragma once
#include <cstdint>

// What a script or a file may ask for: far above any table a game shows,
// far below what a stray value would make the allocation ask for.
#define HISCORE_MAX_ENTRIES 1000
#define HISCORE_MAX_NAME_SIZE 256
#define HISCORE_MAX_SCORE_SIZE 32
#define HISCORE_CHECK_CODE_SIZE 8
#define HISCORE_LINE_SIZE 512
#define HISCORE_UPLOAD_FILE_NAME "hiscore_upload_codes.txt"

struct HiscoreEntry {
    char *name;     // name_size + 1 bytes, zero-filled at creation
    int32_t score;  // 0 at creation
};

struct HiscoreTable {
    int32_t unique_id;
    int32_t table_type;  // stored and saved, not otherwise used
    int32_t entry_count;
    int32_t name_size;   // characters
    int32_t score_size;  // digits
    HiscoreEntry *entries;
};

extern HiscoreTable *hiscore_tables;
extern int hiscore_table_count;

// -1 and "Invalid unique id %i for hiscore table!" when no table has the id.
int find_hiscore_table(int id);
// False when no table was made: sizes out of range (with a message), no
// memory, or the id already in use, whose table is left as it is.
bool create_hiscore_table(int id, int type, int entry_count, int name_size, int score_size);
// The position the score took, or the entry count when it is below them all;
// -1 for a table that does not exist or a name holding a line end (refused
// with a message: the saved file could not keep it).
int insert_hiscore_entry(int id, const char *name, int score);
// entry -1 is the last; -1 for an entry outside the table.
int get_hiscore_score(int id, int entry);
// Copies a name into an entry, cut to the name size; a name holding a line
// end is refused as by the insertion.
void set_hiscore_name(int id, int entry, const char *name);
// The texts below live until the next call of any of them; null when the
// table or the entry does not exist.
const char *get_hiscore_name(int id, int entry);
const char *get_hiscore_score_text(int id, int entry, bool zero_fill);
const char *get_hiscore_line(int id, int entry, bool zero_fill, bool name_first, int gap);
void save_hiscore_table(int id, int text_index);
// The file's table replaces the one under its id, sizes included. False
// when the file is missing or its header incomplete or refused; a header
// of text that makes no table names the file damaged, and no save of the
// run replaces it.
bool load_hiscore_table(int text_index);
void destroy_hiscore_tables();

// Eight printable characters from the text "%i%s%i" of id, name and score.
void compute_hiscore_check_code(int id, const char *name, int score, char code[HISCORE_CHECK_CODE_SIZE + 1]);

void ensure_hiscore_upload_file();
void log_hiscore_upload_code(int id, int score);
// The code of a score at a time (seconds since the epoch); the text lives
// until the next call.
const char *build_hiscore_upload_code(int score, int64_t time);

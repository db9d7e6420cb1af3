// The word lists of the script language while the scripts are compiled:
// commands, entity variables, operators, constants, the project's resources
// and the labels of the script being read. A list's number becomes the T of
// each of its compiled words, a word's value its V.
#pragma once
#include <string>
#include <vector>

#define WORD_LIST_NAME_SIZE 64
#define WORD_LIST_EXTENSION_SIZE 64

// Source kinds of build_word_list.
#define WORD_SOURCE_INLINE 0
#define WORD_SOURCE_TEXT_FILE 1
#define WORD_SOURCE_FOLDER 2
#define WORD_SOURCE_LIST_OF_FILES 3
#define WORD_SOURCE_INDEX_LIST 4

struct WordEntry {
    char *text;  // heap copy, owned by the list
};

struct WordList {
    char name[WORD_LIST_NAME_SIZE];  // upper case; "UNSET" when fresh
    int number;                      // T of the list's words; -1 when fresh
    WordEntry *words;
    int *values;  // same index as words
    int count;
    int capacity;                              // room in words and values
    unsigned char is_directory;                // 1 for a #LIST_DIR list
    char extension[WORD_LIST_EXTENSION_SIZE];  // "UNSET" unless #LIST_DIR
};

extern WordList *word_lists;
extern int word_list_count;

// The table index of the list that holds each special role. 0 (the first
// list) until a list of that name is created, as the language file may
// leave a role out; label_list_exists tells whether LABEL was made at all,
// so that the source reader never empties some other list in its place.
extern int variable_list_index;
extern int constant_list_index;
extern int label_list_index;
extern int number_list_index;
extern int offset_list_index;
extern int scripts_list_index;
extern int compare_operation_list_index;
extern int math_comparative_list_index;
extern int math_operation_list_index;
extern bool label_list_exists;

// Leading blanks, an optional sign and the digits up to the first other
// character; 0 when there are none. Values beyond 32 bits saturate.
int read_decimal_value(const char *text);
// The same, and *in_range false when the digits lay past the 32-bit range.
int read_decimal_value_checked(const char *text, bool *in_range);

int find_word_list(const char *name);
// Exact, case-sensitive; -1 for a missing word or a list index out of range.
int find_exact_word(int list_index, const char *word);
void add_word_to_list(int list_index, const char *text, int value);
void clear_word_list(int list_index);
void register_special_word_list(const char *name, int index);

// The directives work on the lines of the language file held by the source
// reader (script_source.h).
void create_empty_word_list(int line_index);
// Returns the line from which the directive loop goes on: the "#END" line of
// an inline list (or the last line when a block has no "#END"), else the
// directive's own line.
int build_word_list(int line_index, int source_kind, int autonumber, int doubling);
void alphabetise_word_list(int line_index);

// What one "#LIST_DIR" listed as the directive loop ran it, kept in a
// prepare (prepare_run, core/run_flags.h) for its check of the folders: a
// directive after #INTERPRET_DIR, which the loop never reads, lists
// nothing; a "#LIST_DIR" on an existing list lists by that list's own
// extension.
struct ListedFile {
    std::string file;  // its name as on disk
    std::string word;  // the word it gave the list
};
struct ListedFolder {
    std::string list;               // the list's name
    std::string extension;          // the extension it listed by
    std::string folder;             // the folder as it was opened, from the working folder
    int error;                      // why it could not be listed (ENOENT: it is not there); 0 when it was
    std::vector<ListedFile> files;  // each file that gave a word, in listing order
};
extern std::vector<ListedFolder> listed_folders;

// Frees every list and forgets the special roles (a fresh compilation).
void free_word_lists();

// The run-time word lists ("global parameter lists"): every named resource
// and enumeration of a project is an entry of a list with an integer value.
// Read once at start-up from the files the compiler writes and held for the
// whole run; loaders, scripts and editors turn names into values here.
//
// Every name comparison is exact and case-sensitive: callers upper-case
// names first. The list "NUMBER" is a pseudo-list whose entry text is the
// number itself, and the entry "UNSET" means no value (-1).
#pragma once

#include <string>

#define PARAMETER_LIST_LIMIT 64
#define PARAMETER_NAME_SIZE 64
#define PARAMETER_LINE_SIZE 128

// A list's fields live in four parallel tables indexed by the list number
// (0 to PARAMETER_LIST_LIMIT - 1); an entry's in two parallel flat arrays,
// list after list, each list's entries contiguous from its start. These
// records describe one of each; the tables below are what the code uses.
struct ParameterList {
    char name[PARAMETER_NAME_SIZE];
    char extension[PARAMETER_NAME_SIZE];  // appended to an entry's name to form its file name
    int size;
    int start;  // index of the list's first entry in the flat arrays
};
struct ParameterEntry {
    char name[PARAMETER_NAME_SIZE];
    int value;
};

extern char parameter_list_names[PARAMETER_LIST_LIMIT][PARAMETER_NAME_SIZE];
extern char parameter_list_extensions[PARAMETER_LIST_LIMIT][PARAMETER_NAME_SIZE];
extern int parameter_list_sizes[PARAMETER_LIST_LIMIT];
extern int parameter_list_starts[PARAMETER_LIST_LIMIT];
extern int parameter_list_count;

extern char (*parameter_entry_names)[PARAMETER_NAME_SIZE];
extern int *parameter_entry_values;
extern int parameter_entry_count;

// Loading and freeing. The loose form reads "gpl_list_size.txt" and
// "global_parameter_list.txt" of the project folder; the packed form reads
// the same two objects of the project's "data.dat". Both start from empty
// tables, so a second load replaces the first.
void load_parameter_lists();
void load_parameter_lists_from_packfile();
// Frees the flat name and value arrays; the list tables and both counts stay.
void free_parameter_lists();
// Empties everything (the tables, both counts and the arrays): for tests and
// for a fresh load.
void clear_parameter_lists();

// Lookups. A missing list or entry answers -1 (or null, -2, -3 as noted);
// nothing is reported.
int get_parameter_list_count();
const char *get_parameter_list_name(int list_number);             // "" out of range
int find_parameter_list(const char *list_name);                   // -1 when none
const char *get_parameter_list_extension(const char *list_name);  // null when none
// The folder of a list made from files, inside the project folder, as the
// compiler lists it and the loaders, the report and the prepare open and
// name it: the list's name in lower case ("SPRITES": "sprites").
std::string get_list_folder(const char *list_name);
// first = start, end = one past the last entry; both -1 when no list has the name.
void get_parameter_list_range(const char *list_name, int *first, int *end);
int get_parameter_list_size(const char *list_name);     // 0 when no list has the name
const char *get_parameter_entry_name(int entry_index);  // "" out of range
int get_parameter_entry_value(int entry_index);         // -1 out of range
// The n-th entry (0-based) of the list; "" when the list or the entry is missing.
const char *get_parameter_entry_name_at(const char *list_name, int n);
// Global index of the first entry of that name in the list, or -1.
int find_parameter_entry_in_list(const char *list_name, const char *entry_name);
// 1 when the list holds the entry, -2 when it does not, -3 when no list has the name.
int check_parameter_entry(const char *list_name, const char *entry_name);
// 1 for the pseudo-list "NUMBER" (any text), else as check_parameter_entry.
int check_parameter_value(const char *list_name, const char *entry_name);
// "NUMBER": the text read as a decimal number; "UNSET" or a missing list: -1;
// else the entry's global index (or -1).
int find_parameter_entry(const char *list_name, const char *entry_name);
// The program-wide name-to-value lookup: -1 for none, the number itself for
// "NUMBER", else the value of the entry found.
int get_parameter_value(const char *list_name, const char *entry_name);

// Changes (the editor's).
// Inserts in alphabetical place (just behind the last entry that sorts
// before the name); every later entry and list start moves up one. Does
// nothing when no list has the name.
void insert_parameter_entry_sorted(const char *list_name, const char *entry_name, int value);
void rename_parameter_entry(const char *list_name, const char *old_name, const char *new_name);
void delete_parameter_entry(const char *list_name, const char *entry_name);
void sort_parameter_list(const char *list_name);
bool is_other_entry_in_list(const char *list_name, const char *entry_name, const char *other_name);

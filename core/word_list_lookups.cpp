// The lookups by which names become values, and the editor's changes.
// Every lookup scans the list names and then the list's entries.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/word_lists.h"

// Entry names given with the list "NUMBER" are converted to integers directly instead of being
// looked up in the tables.
static bool is_number_list(const char *list_name) { return strcmp(list_name, "NUMBER") == 0; }

// After free_parameter_lists the counts stay but the arrays are gone; the
// lookups then find nothing instead of reading freed memory.
static bool entries_readable() { return parameter_entry_names && parameter_entry_values; }

int get_parameter_list_count() { return parameter_list_count; }

const char *get_parameter_list_name(int list_number)
{
    if (list_number < 0 || list_number >= parameter_list_count) return "";
    return parameter_list_names[list_number];
}

// The match is exact, case included, and the first list of that name wins. The result indexes the
// parallel list arrays. A null name gives -1 like an unknown one, so the functions below can pass
// their list_name on unchecked.
int find_parameter_list(const char *list_name)
{
    if (!list_name) return -1;
    for (int i = 0; i < parameter_list_count; i++)
        if (strcmp(parameter_list_names[i], list_name) == 0) return i;
    return -1;
}

// Null means that there is no such list; a list read without an extension line gives "" instead.
const char *get_parameter_list_extension(const char *list_name)
{
    int list = find_parameter_list(list_name);
    return list < 0 ? nullptr : parameter_list_extensions[list];
}

// list_name must not be null, as it initialises the string.
std::string get_list_folder(const char *list_name)
{
    std::string folder = list_name;
    // tolower is only defined for unsigned char values and EOF, so a negative char has to be cast
    // first.
    for (char &c : folder) c = (char)tolower((unsigned char)c);
    return folder;
}

// The range is half-open: a list that starts at 10 with 3 entries gives 10 and 13. An unknown list
// gives -1 twice, so a loop from first to end runs no times for it, just as for an empty list.
void get_parameter_list_range(const char *list_name, int *first, int *end)
{
    int list = find_parameter_list(list_name);
    *first = list < 0 ? -1 : parameter_list_starts[list];
    *end = list < 0 ? -1 : parameter_list_starts[list] + parameter_list_sizes[list];
}

int get_parameter_list_size(const char *list_name)
{
    int list = find_parameter_list(list_name);
    return list < 0 ? 0 : parameter_list_sizes[list];
}

// entry_index counts through the flat array of all lists together, not within one list.
const char *get_parameter_entry_name(int entry_index)
{
    if (entry_index < 0 || entry_index >= parameter_entry_count || !entries_readable()) return "";
    return parameter_entry_names[entry_index];
}

int get_parameter_entry_value(int entry_index)
{
    if (entry_index < 0 || entry_index >= parameter_entry_count || !entries_readable()) return -1;
    return parameter_entry_values[entry_index];
}

// Here n counts within the list: for a list that starts at 10, n = 2 reads flat entry 12. The
// check against the list's size keeps n from reaching into the next list's entries.
const char *get_parameter_entry_name_at(const char *list_name, int n)
{
    int list = find_parameter_list(list_name);
    if (list < 0 || n < 0 || n >= parameter_list_sizes[list]) return "";
    return get_parameter_entry_name(parameter_list_starts[list] + n);
}

// Gives the flat index, not the position within the list; among equal names the first is found.
int find_parameter_entry_in_list(const char *list_name, const char *entry_name)
{
    int list = find_parameter_list(list_name);
    if (list < 0 || !entry_name || !entries_readable()) return -1;
    int end = parameter_list_starts[list] + parameter_list_sizes[list];
    for (int i = parameter_list_starts[list]; i < end; i++)
        if (strcmp(parameter_entry_names[i], entry_name) == 0) return i;
    return -1;
}

// Tells the two failures apart: -3 for an unknown list, -2 for a known list without the entry, 1
// when found. "UNSET" has no special meaning here and must be in the list to pass.
int check_parameter_entry(const char *list_name, const char *entry_name)
{
    if (find_parameter_list(list_name) < 0) return -3;
    return find_parameter_entry_in_list(list_name, entry_name) < 0 ? -2 : 1;
}

// For "NUMBER" any entry name passes, even one that is not a number or is null.
int check_parameter_value(const char *list_name, const char *entry_name)
{
    if (list_name && is_number_list(list_name)) return 1;
    return check_parameter_entry(list_name, entry_name);
}

// The result is the number itself for "NUMBER" and a flat entry index for other lists, so a caller
// must know which kind of list it asked about.
int find_parameter_entry(const char *list_name, const char *entry_name)
{
    if (!list_name || !entry_name) return -1;
    // The number is read before "UNSET" is looked at, so "NUMBER"/"UNSET" is 0.
    if (is_number_list(list_name)) return atoi(entry_name);
    if (strcmp(entry_name, "UNSET") == 0) return -1;
    return find_parameter_entry_in_list(list_name, entry_name);
}

// A result of -1 can mean an unknown name, "UNSET", a stored value of -1 or the number -1.
int get_parameter_value(const char *list_name, const char *entry_name)
{
    int found = find_parameter_entry(list_name, entry_name);
    if (found == -1) return -1;
    if (is_number_list(list_name)) return found;
    // found is an index here, and the lookup that gave it has already checked that the arrays
    // exist.
    return parameter_entry_values[found];
}

// Makes room for at least capacity entries (word_lists.cpp keeps the room).
bool reserve_parameter_entries(int capacity);

static void store_entry_name(int index, const char *name)
{
    strncpy(parameter_entry_names[index], name, PARAMETER_NAME_SIZE - 1);
    // strncpy writes no terminator when the name fills the space it is given, so the last byte is
    // set by hand.
    parameter_entry_names[index][PARAMETER_NAME_SIZE - 1] = '\0';
}

void insert_parameter_entry_sorted(const char *list_name, const char *entry_name, int value)
{
    int list = find_parameter_list(list_name);
    if (list < 0 || !entry_name || (parameter_entry_count > 0 && !entries_readable())) return;
    int start = parameter_list_starts[list];
    int end = start + parameter_list_sizes[list];
    // Behind the last entry that sorts before the new name; equal names that
    // follow it stay behind the new entry.
    int place = start;
    for (int i = start; i < end; i++)
        if (strcmp(entry_name, parameter_entry_names[i]) > 0) place = i + 1;
    // Growing may move both arrays, so entry_name must not point into them, and entries are
    // addressed by index afterwards.
    if (!reserve_parameter_entries(parameter_entry_count + 1)) return;
    // Entries from place to the end of the flat array, later lists included, move up by one. With
    // 10 entries and place 4, 6 move; at the very end none do.
    int moved = parameter_entry_count - place;
    memmove(parameter_entry_names[place + 1], parameter_entry_names[place], (size_t)moved * PARAMETER_NAME_SIZE);
    memmove(&parameter_entry_values[place + 1], &parameter_entry_values[place], (size_t)moved * sizeof(int));
    store_entry_name(place, entry_name);
    parameter_entry_values[place] = value;
    parameter_entry_count++;
    parameter_list_sizes[list]++;
    // Lists lie back to back in list order, so each later one now starts one entry further on.
    for (int i = list + 1; i < parameter_list_count; i++) parameter_list_starts[i]++;
}

// Only the name changes: the entry keeps its place and its value, and the list is not sorted
// again.
void rename_parameter_entry(const char *list_name, const char *old_name, const char *new_name)
{
    int index = find_parameter_entry_in_list(list_name, old_name);
    if (index < 0 || !new_name) return;
    store_entry_name(index, new_name);
}

void delete_parameter_entry(const char *list_name, const char *entry_name)
{
    int list = find_parameter_list(list_name);
    if (list < 0 || !entry_name || !entries_readable()) return;
    int start = parameter_list_starts[list];
    int index = -1;
    // The scan does not stop at a match, so of several equal names the last is deleted.
    for (int i = start; i < start + parameter_list_sizes[list]; i++)
        if (strcmp(parameter_entry_names[i], entry_name) == 0) index = i;
    if (index < 0) return;
    // The entries behind the deleted one close the gap: deleting entry 4 of 10 moves 5.
    int moved = parameter_entry_count - index - 1;
    memmove(parameter_entry_names[index], parameter_entry_names[index + 1], (size_t)moved * PARAMETER_NAME_SIZE);
    memmove(&parameter_entry_values[index], &parameter_entry_values[index + 1], (size_t)moved * sizeof(int));
    parameter_entry_count--;
    parameter_list_sizes[list]--;
    for (int i = list + 1; i < parameter_list_count; i++) parameter_list_starts[i]--;
}

static void swap_entry_names(int a, int b)
{
    char held[PARAMETER_NAME_SIZE];
    memcpy(held, parameter_entry_names[a], PARAMETER_NAME_SIZE);
    memcpy(parameter_entry_names[a], parameter_entry_names[b], PARAMETER_NAME_SIZE);
    memcpy(parameter_entry_names[b], held, PARAMETER_NAME_SIZE);
}

void sort_parameter_list(const char *list_name)
{
    int list = find_parameter_list(list_name);
    if (list < 0 || !entries_readable()) return;
    int first = parameter_list_starts[list];
    int last = first + parameter_list_sizes[list] - 1;
    // Alternating passes over neighbouring pairs; only the names move.
    bool swapped = true;
    // A forward pass carries the greatest name to the end, a backward pass the smallest to the
    // front, until a pass swaps nothing. C, B, A becomes B, A, C and then A, B, C.
    while (swapped) {
        swapped = false;
        for (int i = first; i < last; i++)
            if (strcmp(parameter_entry_names[i], parameter_entry_names[i + 1]) > 0) {
                swap_entry_names(i, i + 1);
                swapped = true;
            }
        if (!swapped) break;
        swapped = false;
        for (int i = last - 1; i >= first; i--)
            if (strcmp(parameter_entry_names[i], parameter_entry_names[i + 1]) > 0) {
                swap_entry_names(i, i + 1);
                swapped = true;
            }
    }
}

// True when other_name is a different name that the list already holds. An entry compared with its
// own name gives false, so it does not clash with itself.
bool is_other_entry_in_list(const char *list_name, const char *entry_name, const char *other_name)
{
    if (!entry_name || !other_name || strcmp(entry_name, other_name) == 0) return false;
    return find_parameter_entry_in_list(list_name, other_name) >= 0;
}

/*
 * Keeps the integer arrays that scripts create for an entity: one list per entity index, grown by
 * one record at a time, with the elements of an array in a heap block of their own. Script reads,
 * writes and text calls first find the array by its id, then test their indexes or lengths against
 * its size, and a failed step ends in an error message instead of an access. Creation alone adds
 * to a list, and destroying an entity's arrays frees both the element blocks and the list.
 */
#include "runtime/entity_arrays.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compiler/datatables.h"
#include "core/log.h"
#include "core/text_table.h"
#include "runtime/entities.h"

// Indexed by entity number with no entry for the template, so an index of -1 must be turned away
// before it gets here.
EntityArrayList entity_arrays[MAX_ENTITIES];

static char array_text[ENTITY_ARRAY_TEXT_SIZE];

int find_entity_array(int entity, int uid)
{
    if (!is_entity_index(entity) || entity_arrays[entity].count == 0) {
        show_error_message("This entity has no arrays!");
        return -1;
    }
    const EntityArrayList &list = entity_arrays[entity];
    // Searches in creation order, so a later array with the same uid is out of reach by id, yet it
    // is still saved and freed with the others.
    for (int a = 0; a < list.count; a++)
        if (list.arrays[a].uid == uid) return a;
    show_error_message("Array id not found!");
    return -1;
}

// The pointer leads into the entity's list, which create_entity_array may move when it grows: use
// it before creating another array for the same entity.
EntityArray *get_entity_array(int entity, int uid)
{
    int a = find_entity_array(entity, uid);
    return a == -1 ? nullptr : &entity_arrays[entity].arrays[a];
}

int create_entity_array(int entity, int uid, int x, int y, int z)
{
    if (!is_entity_index(entity)) {
        show_error_message("Arrays can only be created for an entity of the table!");
        return -1;
    }
    // The count in 64 bits: three script values multiplied in 32 would wrap
    // into a small allocation that the indexes then run past.
    long long count = (long long)x * y * z;
    // The limit itself is allowed: 2048 x 2048 x 1 gives 4194304 elements and passes, 2049 x 2048
    // x 1 is refused. A size of 0 passes too and makes an array without elements.
    if (x < 0 || y < 0 || z < 0 || count > MAX_ENTITY_ARRAY_ELEMENTS) {
        show_error_format("An array of (%ix%ix%i) elements cannot be created! At most %i elements.", x, y, z,
                          MAX_ENTITY_ARRAY_ELEMENTS);
        return -1;
    }
    EntityArrayList &list = entity_arrays[entity];
    if (list.count >= MAX_ENTITY_ARRAYS) {
        show_error_message("This entity has too many arrays! The array was not created.");
        return -1;
    }
    // At least one element is asked for, because calloc may answer a request for zero with null,
    // which the test below would take for a lack of memory.
    int32_t *elements = (int32_t *)(calloc(count > 0 ? (size_t)count : 1, sizeof(int32_t)));
    EntityArray *grown = (EntityArray *)(realloc(list.arrays, sizeof(EntityArray) * (list.count + 1)));
    if (elements == nullptr || grown == nullptr) {
        free(elements);
        // A successful realloc has already given up the old block, so the list must take the new
        // one even though the array is not created. If realloc failed, the old block is still
        // valid and stays in place.
        if (grown != nullptr) list.arrays = grown;
        show_error_message("Out of memory! The array was not created.");
        return -1;
    }
    list.arrays = grown;
    EntityArray &a = list.arrays[list.count];
    a.uid = uid;
    a.size_x = x;
    a.size_y = y;
    a.size_z = z;
    a.plane_size = x * y;
    a.element_count = (int)count;
    a.elements = elements;
    // The count rises only after the record is complete; the value returned is the count before
    // that, the index of the new array.
    return list.count++;
}

void clear_entity_array(int entity, int uid)
{
    EntityArray *a = get_entity_array(entity, uid);
    if (a) memset(a->elements, 0, sizeof(int32_t) * (size_t)a->element_count);
}

// Below 0 counts as outside too: only the upper bounds would let a negative
// index reach memory before the elements.
static bool is_inside(const EntityArray &a, int i, int j, int k)
{
    return i >= 0 && j >= 0 && k >= 0 && i < a.size_x && j < a.size_y && k < a.size_z;
}

static void report_outside(const char *verb, const EntityArray &a, int i, int j, int k)
{
    show_error_format("%s (%ix%ix%i) outside of array which is (%ix%ix%i)!", verb, i, j, k, a.size_x, a.size_y,
                      a.size_z);
}

int read_entity_array(int entity, int uid, int i, int j, int k)
{
    EntityArray *a = get_entity_array(entity, uid);
    if (!a) return -1;
    if (!is_inside(*a, i, j, k)) {
        report_outside("Reading", *a, i, j, k);
        return -1;
    }
    // In a 4 x 3 x 2 array a plane holds 12 elements, so (1, 2, 1) is element 1 + 2 * 4 + 1 * 12 =
    // 21.
    return a->elements[i + j * a->size_x + k * a->plane_size];
}

void write_entity_array(int entity, int uid, int value, int i, int j, int k)
{
    EntityArray *a = get_entity_array(entity, uid);
    if (!a) return;
    if (!is_inside(*a, i, j, k)) {
        report_outside("Writing", *a, i, j, k);
        return;
    }
    a->elements[i + j * a->size_x + k * a->plane_size] = value;
}

int write_text_to_array(int entity, int uid, int text_index, int start, bool with_space)
{
    EntityArray *a = get_entity_array(entity, uid);
    if (!a) return -1;
    const char *text = get_text(text_index);
    long long length = (long long)strlen(text);
    // Five letters from element 3 with a blank need 3 + 5 + 2 = 10 elements: letters in 3 to 7,
    // the blank in 8, the 0 in 9, and 9 is returned. The sum is made in 64 bits so that a huge
    // start cannot wrap, and it is tested before the first write, so a refused text changes
    // nothing.
    long long needed = (long long)start + length + (with_space ? 2 : 1);
    if (start < 0 || a->element_count < needed) {
        show_error_message("Text to be added to array will overflow - increase array size and retry!");
        return -1;
    }
    int at = start;
    // Read as unsigned, so that character codes above 127 are stored as 128 to 255 and not as
    // negative numbers.
    for (const unsigned char *c = (const unsigned char *)text; *c; c++) a->elements[at++] = *c;
    if (with_space) a->elements[at++] = ' ';
    a->elements[at] = 0;
    return at;
}

const char *get_entity_array_text(int entity, int uid, int length)
{
    array_text[0] = 0;
    EntityArray *a = get_entity_array(entity, uid);
    if (!a) return array_text;
    int count = a->element_count;
    if (length >= 0 && length < count) count = length;
    if (count > ENTITY_ARRAY_TEXT_SIZE - 1) count = ENTITY_ARRAY_TEXT_SIZE - 1;
    int n = 0;
    for (; n < count; n++) {
        // Only a negative length stops at a 0 element. With a given length the zeros are copied as
        // well, and a reader of the C string stops at the first of them.
        if (length < 0 && a->elements[n] == 0) break;
        array_text[n] = (char)(a->elements[n] & 0xFF);
    }
    array_text[n] = 0;
    return array_text;
}

// Leaves the entry empty and reusable, so a second call for the same entity finds nothing to free.
void destroy_entity_arrays(int entity)
{
    if (!is_entity_index(entity)) return;
    EntityArrayList &list = entity_arrays[entity];
    for (int a = 0; a < list.count; a++) free(list.arrays[a].elements);
    free(list.arrays);
    list.arrays = nullptr;
    list.count = 0;
}

void destroy_all_entity_arrays()
{
    for (int e = 0; e < MAX_ENTITIES; e++) destroy_entity_arrays(e);
}

// Forgets the pointers, so it belongs where no entity owns arrays; blocks still listed would be
// lost.
void blank_entity_arrays()
{
    for (int e = 0; e < MAX_ENTITIES; e++) {
        entity_arrays[e].count = 0;
        entity_arrays[e].arrays = nullptr;
    }
}

// A data line is written once it has grown beyond this many characters.
#define ARRAY_DATA_LINE_LIMIT 502

static void end_data_line(FILE *file, char *line, int length)
{
    if (length > 0 && line[length - 1] == ',') line[--length] = 0;
    fprintf(file, "%s\n", line);
}

void write_entity_arrays(FILE *file, int entity)
{
    if (file == nullptr || !is_entity_index(entity) || entity_arrays[entity].count == 0) return;
    const EntityArrayList &list = entity_arrays[entity];
    fprintf(file, "\t#ARRAY_COUNT = %i\n\n", list.count);
    static const char DATA_START[] = "\t\t\t#ARRAY_DATA = ";
    for (int n = 0; n < list.count; n++) {
        const EntityArray &a = list.arrays[n];
        fprintf(file, "\t\t#ARRAY_START\n");
        fprintf(file, "\t\t\t#ARRAY_SIZE = %i * %i * %i\n", a.size_x, a.size_y, a.size_z);
        fprintf(file, "\t\t\t#ARRAY_UID = %i\n", a.uid);
        // Room for a full line and one more value.
        char line[ARRAY_DATA_LINE_LIMIT + 64];
        int length = snprintf(line, sizeof line, "%s", DATA_START);
        bool just_written = false;
        for (int i = 0; i < a.element_count; i++) {
            // At most 502 characters are in the line here, and a value adds at most 12 (sign, ten
            // digits, comma), so the buffer of 566 always has room.
            length += snprintf(line + length, sizeof line - (size_t)length, "%i,", a.elements[i]);
            just_written = false;
            if (length > ARRAY_DATA_LINE_LIMIT) {
                end_data_line(file, line, length);
                length = snprintf(line, sizeof line, "%s", DATA_START);
                just_written = true;
            }
        }
        // If the last value filled a line, the buffer holds only the prefix and is dropped. An
        // array without elements still gets one line, with the prefix alone.
        if (!just_written) end_data_line(file, line, length);
        fprintf(file, "\t\t#END_OF_THIS_ARRAY\n");
    }
    fprintf(file, "\t#ARRAY_DATA_END\n");
}

void copy_datatable_to_array(int entity, int uid, int table)
{
    if (table < 0 || table >= datatable_count || datatables == nullptr) {
        show_error_message("Datatable number out of range! No array was made of it.");
        return;
    }
    const Datatable &t = datatables[table];
    int width = t.values_per_row > 0 ? t.values_per_row : 0;
    int rows = t.rows > 0 ? t.rows : 0;
    int a = create_entity_array(entity, uid, width, rows, 1);
    // A table without values still leaves its zero-filled array behind.
    if (a == -1 || t.values == nullptr) return;
    // Uses the returned index, not the uid, which could find an older array. Column c of row r
    // becomes element (c, r, 0), since both sides store row after row.
    memcpy(entity_arrays[entity].arrays[a].elements, t.values, sizeof(int32_t) * (size_t)width * (size_t)rows);
}

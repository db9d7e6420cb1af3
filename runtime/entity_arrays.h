// Per-entity three-dimensional integer arrays, known by script-chosen ids.
// They belong to their entity and die with it (kill, restart, shutdown).
// Element (i, j, k) lives at i + j * x + k * x * y. Text is kept one
// character code per element, ended by an element 0.
#pragma once
#include <cstdint>
#include <cstdio>

// The largest array a script may ask for: far above any table or text a
// game keeps, far below what a stray size would make the allocation ask for.
#define MAX_ENTITY_ARRAY_ELEMENTS (1 << 22)
// Arrays one entity may own at once.
#define MAX_ENTITY_ARRAYS 4096
// Array text is read back through one shared buffer.
#define ENTITY_ARRAY_TEXT_SIZE 512

struct EntityArray {
    int uid;
    int size_x, size_y, size_z;
    int plane_size;     // x * y
    int element_count;  // x * y * z
    int32_t *elements;  // zero-filled at creation
};

struct EntityArrayList {
    int count;
    EntityArray *arrays;  // in creation order
};

extern EntityArrayList entity_arrays[];

// The list index of the entity's first array with the uid, or -1 after
// "This entity has no arrays!" or "Array id not found!".
int find_entity_array(int entity, int uid);
// The array itself, or null after the same messages.
EntityArray *get_entity_array(int entity, int uid);
// Appends a zero-filled x * y * z array (a uid in use is taken again, and
// only the first array of a uid is found). A size below 0 or above
// MAX_ENTITY_ARRAY_ELEMENTS is refused with a message. The new list index,
// or -1.
int create_entity_array(int entity, int uid, int x, int y, int z);
void clear_entity_array(int entity, int uid);
// The element, or -1 with the reading message when (i, j, k) lies outside.
int read_entity_array(int entity, int uid, int i, int j, int k);
// Stores the element; outside the array the writing message and nothing.
void write_entity_array(int entity, int uid, int value, int i, int j, int k);
// Writes text text_index of the text table from element start on, then a
// blank (with_space) and a 0 element. The index of that 0 element, where the
// next text can continue, or -1 when the text does not fit.
int write_text_to_array(int entity, int uid, int text_index, int start, bool with_space);
// The elements as characters (the low byte of each): to the first 0 element
// or the array's end for length -1, else length characters (lowered to the
// element count), at most ENTITY_ARRAY_TEXT_SIZE - 1 either way. The text
// lives in a buffer that the next call overwrites; "" after a failed lookup.
const char *get_entity_array_text(int entity, int uid, int length);

// Frees all arrays of the entity (kill).
void destroy_entity_arrays(int entity);
// The same for all 4096 entities (restart, new game, shutdown).
void destroy_all_entity_arrays();
// Every entry to no arrays without freeing anything.
void blank_entity_arrays();
// The entity's arrays in save-game form; nothing for an entity without
// arrays.
void write_entity_arrays(FILE *file, int entity);
// Datatable table as a new array of the entity: width * rows * 1, row
// after row.
void copy_datatable_to_array(int entity, int uid, int table);

// Start-up: every entry of the second per-entity array table set to no
// arrays.
void blank_second_array_table();
// The second table's own operations. Adding gives the entity's new array
// count, or the entity index unchanged when x is 0; elements sit at
// i + x * (j + k * y); an index outside writes nothing and reads -1.
int add_second_table_array(int entity, int uid, int x, int y, int z);
void free_second_table_arrays(int entity);
void write_second_table_element(int entity, int array, int value, int i, int j, int k);
int read_second_table_element(int entity, int array, int i, int j, int k);

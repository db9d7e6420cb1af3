// A second per-entity table of arrays beside entity_arrays. Only its
// blanking runs (at start-up); nothing else in the system calls it. Its
// elements sit at i + x * (j + k * y).
#include <cstdlib>

#include "runtime/entities.h"
#include "runtime/entity_arrays.h"

// One array with its dimensions; elements is its own allocation, released by
// free_second_table_arrays.
struct SecondTableArray {
    int size_x, size_y, size_z;
    int element_count;
    int uid;
    int32_t *elements;
};

struct SecondTableEntry {
    int count;
    SecondTableArray *arrays;
};

static SecondTableEntry second_array_table[MAX_ENTITIES];

// Clears the pointers without freeing them, so it belongs before the first array is added.
void blank_second_array_table()
{
    for (int e = 0; e < MAX_ENTITIES; e++) {
        second_array_table[e].count = 0;
        second_array_table[e].arrays = nullptr;
    }
}

// On success returns the entity's new array count, which is one more than the index the read and
// write functions take for this array.
int add_second_table_array(int entity, int uid, int x, int y, int z)
{
    if (x == 0) return entity;
    if (!is_entity_index(entity)) return -1;
    long long count = (long long)x * y * z;
    if (x < 0 || y < 0 || z < 0 || count > MAX_ENTITY_ARRAY_ELEMENTS) return -1;
    SecondTableEntry &entry = second_array_table[entity];
    if (entry.count >= MAX_ENTITY_ARRAYS) return -1;
    // A y or z of 0 gives an empty array. One element is still allocated, because calloc may
    // return null for size 0 and null means failure here.
    int32_t *elements = (int32_t *)(calloc(count > 0 ? (size_t)count : 1, sizeof(int32_t)));
    SecondTableArray *grown = (SecondTableArray *)(realloc(entry.arrays, sizeof(SecondTableArray) * (entry.count + 1)));
    // After a successful realloc the old block is gone, so the new pointer is stored even if the
    // elements failed. The count stays as it was, and the spare room is simply resized next time.
    if (grown != nullptr) entry.arrays = grown;
    if (elements == nullptr || grown == nullptr) {
        free(elements);
        return -1;
    }
    entry.arrays[entry.count] = {x, y, z, (int)count, uid, elements};
    return ++entry.count;
}

void free_second_table_arrays(int entity)
{
    if (!is_entity_index(entity)) return;
    SecondTableEntry &entry = second_array_table[entity];
    for (int a = 0; a < entry.count; a++) free(entry.arrays[a].elements);
    free(entry.arrays);
    entry.arrays = nullptr;
    entry.count = 0;
}

static int32_t *second_table_element(int entity, int array, int i, int j, int k)
{
    if (!is_entity_index(entity)) return nullptr;
    SecondTableEntry &entry = second_array_table[entity];
    if (array < 0 || array >= entry.count) return nullptr;
    SecondTableArray &a = entry.arrays[array];
    // Each axis is tested on its own, since an i that is too large could still land inside the
    // block, in another row.
    if (i < 0 || j < 0 || k < 0 || i >= a.size_x || j >= a.size_y || k >= a.size_z) return nullptr;
    // With sizes 4, 3 and 2, element (1, 2, 1) sits at 1 + 4 * (2 + 1 * 3) = 21, the last one at
    // 23.
    return &a.elements[i + a.size_x * (j + k * a.size_y)];
}

void write_second_table_element(int entity, int array, int value, int i, int j, int k)
{
    int32_t *element = second_table_element(entity, array, i, j, k);
    if (element) *element = value;
}

int read_second_table_element(int entity, int array, int i, int j, int k)
{
    int32_t *element = second_table_element(entity, array, i, j, k);
    // A stored -1 reads the same as a missing element.
    return element ? *element : -1;
}

// The records of the packed world files ("tilemaps.dat", "tilesets.dat") as
// tables of fields: each line of a table is one field of the record on disk,
// in file order, saying where it lives in memory, what it is and how it is
// read back. One loop writes a record from its table and one reads it, so a
// new field is a new line of its table (and its record size).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum PackedType {
    PACKED_INT,    // signed 32-bit
    PACKED_NAME,   // 64 bytes: at most 63 name bytes, zeros to the end
    PACKED_BYTE,   // one byte
    PACKED_ZEROS,  // bytes written as 0 and never read: spares, padding and the
                   // slots where the record held the address of an array
    PACKED_COUNT,  // signed 32-bit: the count of an array, written as 0 while
                   // the array is not there
};

// What reading does with a field.
enum PackedRead {
    PACKED_READ_STORED,  // the field takes the stored value
    PACKED_READ_FIXED,   // the field takes `fixed`: what it holds is rebuilt after loading
};

struct PackedField {
    PackedType type;
    size_t offset;  // of the field in the record; PACKED_ZEROS: the byte count
    size_t array;   // PACKED_COUNT: offset of the array it counts
    PackedRead read;
    int32_t fixed;  // PACKED_READ_FIXED: the value read
    // PACKED_COUNT: the count written, in place of the one the array decides.
    int32_t (*written)(const void *record);
};

#define PACKED_INT_FIELD(Record, field)                                                                                \
    {                                                                                                                  \
        PACKED_INT, offsetof(Record, field), 0, PACKED_READ_STORED, 0, nullptr                                         \
    }
#define PACKED_INT_AT(Record, field, index)                                                                            \
    {                                                                                                                  \
        PACKED_INT, offsetof(Record, field) + 4 * (index), 0, PACKED_READ_STORED, 0, nullptr                           \
    }
#define PACKED_NAME_FIELD(Record, field)                                                                               \
    {                                                                                                                  \
        PACKED_NAME, offsetof(Record, field), 0, PACKED_READ_STORED, 0, nullptr                                        \
    }
#define PACKED_BYTE_FIELD(Record, field)                                                                               \
    {                                                                                                                  \
        PACKED_BYTE, offsetof(Record, field), 0, PACKED_READ_STORED, 0, nullptr                                        \
    }
#define PACKED_BYTE_AT(Record, field, index)                                                                           \
    {                                                                                                                  \
        PACKED_BYTE, offsetof(Record, field) + (index), 0, PACKED_READ_STORED, 0, nullptr                              \
    }
#define PACKED_ZERO_BYTES(count)                                                                                       \
    {                                                                                                                  \
        PACKED_ZEROS, (count), 0, PACKED_READ_STORED, 0, nullptr                                                       \
    }
#define PACKED_COUNT_FIELD(Record, count, array_field)                                                                 \
    {                                                                                                                  \
        PACKED_COUNT, offsetof(Record, count), offsetof(Record, array_field), PACKED_READ_STORED, 0, nullptr           \
    }
#define PACKED_COUNT_WRITTEN_BY(Record, count, function)                                                               \
    {                                                                                                                  \
        PACKED_COUNT, offsetof(Record, count), 0, PACKED_READ_STORED, 0, function                                      \
    }
// Written as the field holds it, read as the fixed value.
#define PACKED_INT_READ_AS(Record, field, value)                                                                       \
    {                                                                                                                  \
        PACKED_INT, offsetof(Record, field), 0, PACKED_READ_FIXED, (value), nullptr                                    \
    }
#define PACKED_BYTE_READ_AS(Record, field, value)                                                                      \
    {                                                                                                                  \
        PACKED_BYTE, offsetof(Record, field), 0, PACKED_READ_FIXED, (value), nullptr                                   \
    }
#define PACKED_COUNT_READ_AS(Record, count, array_field, value)                                                        \
    {                                                                                                                  \
        PACKED_COUNT, offsetof(Record, count), offsetof(Record, array_field), PACKED_READ_FIXED, (value), nullptr      \
    }

#define PACKED_FIELD_COUNT(table) ((int)(sizeof(table) / sizeof((table)[0])))

constexpr size_t packed_field_size(const PackedField &field)
{
    return field.type == PACKED_NAME    ? 64
           : field.type == PACKED_BYTE  ? 1
           : field.type == PACKED_ZEROS ? field.offset
                                        : 4;
}

// Bytes a record of the table takes on disk, for the checks against the
// record sizes the files fix.
template <size_t N> constexpr size_t packed_record_size(const PackedField (&table)[N])
{
    size_t size = 0;
    for (size_t n = 0; n < N; n++) size += packed_field_size(table[n]);
    return size;
}

void put_packed_int(std::string *out, int32_t value);
int32_t get_packed_int(const unsigned char *bytes);

// The record at `record` appended field by field.
void append_packed_record(std::string *out, const void *record, const PackedField *fields, int field_count);
// The record read from bytes that hold at least its size; the fields the
// table does not name are left as they are.
void read_packed_record(const unsigned char *bytes, void *record, const PackedField *fields, int field_count);

// Writing and reading a packed record by its field table, little-endian,
// field by field, whatever the record's layout in memory.
#include "world/packed_fields.h"

#include <cstring>

#include "world/parameters.h"

// Low byte first on any machine: 258 is stored as 2, 1, 0, 0. Shifting the unsigned copy keeps
// negative values well defined, so -1 becomes four 0xFF bytes.
void put_packed_int(std::string *out, int32_t value)
{
    uint32_t bits = (uint32_t)value;
    char bytes[4] = {(char)(bits & 0xFF), (char)(bits >> 8 & 0xFF), (char)(bits >> 16 & 0xFF),
                     (char)(bits >> 24 & 0xFF)};
    out->append(bytes, 4);
}

int32_t get_packed_int(const unsigned char *bytes)
{
    // Each byte is widened to unsigned before its shift, as a top byte of 0x80 or more would
    // overflow a signed int.
    return (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                     (uint32_t)bytes[3] << 24);
}

static void put_packed_name(std::string *out, const char *name)
{
    // At most 63 name bytes, then zeros to the field's end, so that the last
    // byte always ends the name.
    size_t length = strnlen(name, WORLD_NAME_SIZE - 1);
    out->append(name, length);
    out->append(WORLD_NAME_SIZE - length, '\0');
}

static int32_t read_int_field(const void *record, size_t offset)
{
    int32_t value;
    // Copying bytes avoids any demand on the alignment or declared type of the field at that
    // offset.
    memcpy(&value, (const char *)record + offset, 4);
    return value;
}

static void write_int_field(void *record, size_t offset, int32_t value) { memcpy((char *)record + offset, &value, 4); }

// A writer function in the table takes precedence. Otherwise the array pointer decides: a count
// field of 5 beside a null array is written as 0, so a reader expects no elements.
static int32_t written_count(const PackedField &field, const void *record)
{
    if (field.written) return field.written(record);
    void *array;
    memcpy(&array, (const char *)record + field.array, sizeof array);
    return array ? read_int_field(record, field.offset) : 0;
}

void append_packed_record(std::string *out, const void *record, const PackedField *fields, int field_count)
{
    for (int n = 0; n < field_count; n++) {
        const PackedField &field = fields[n];
        const char *at = (const char *)record + field.offset;
        switch (field.type) {
        case PACKED_INT: put_packed_int(out, read_int_field(record, field.offset)); break;
        case PACKED_NAME: put_packed_name(out, at); break;
        case PACKED_BYTE: out->push_back(*at); break;
        // For this type the offset is the number of zero bytes, not a place in the record.
        case PACKED_ZEROS: out->append(field.offset, '\0'); break;
        case PACKED_COUNT: put_packed_int(out, written_count(field, record)); break;
        }
    }
}

void read_packed_record(const unsigned char *bytes, void *record, const PackedField *fields, int field_count)
{
    for (int n = 0; n < field_count; n++) {
        const PackedField &field = fields[n];
        char *at = (char *)record + field.offset;
        bool fixed = field.read == PACKED_READ_FIXED;
        switch (field.type) {
        case PACKED_INT:
        case PACKED_COUNT: write_int_field(record, field.offset, fixed ? field.fixed : get_packed_int(bytes)); break;
        case PACKED_NAME:
            memcpy(at, bytes, WORLD_NAME_SIZE);
            // Ends the name even if the stored bytes hold no zero.
            at[WORLD_NAME_SIZE - 1] = '\0';
            break;
        case PACKED_BYTE: *(uint8_t *)at = fixed ? (uint8_t)field.fixed : *bytes; break;
        case PACKED_ZEROS: break;
        }
        // Fixed and zero fields move the position too, though their bytes are ignored; without
        // that, every later field would be read from the wrong place. A byte field followed by 3
        // zeros puts the next field 4 bytes on.
        bytes += packed_field_size(field);
    }
}

// A little-endian 32-bit field of a saved file, read or overwritten in place
// at its byte offset, for the tests that check files field by field or
// damage one field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline int32_t le32_at(const std::string &bytes, size_t at)
{
    const unsigned char *p = (const unsigned char *)bytes.data() + at;
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

inline void put_le32_at(std::string *bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; i++) (*bytes)[at + (size_t)i] = (char)((uint32_t)value >> (8 * i) & 0xFF);
}

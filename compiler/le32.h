// Signed 32-bit little-endian integers, the only content of the tokenised
// script file and "DATATABLE.DAT", whatever the byte order of the machine.
#pragma once
#include <cstdint>

inline void put_le32(unsigned char *out, int32_t value)
{
    uint32_t bits = (uint32_t)value;
    out[0] = (unsigned char)(bits & 0xFF);
    out[1] = (unsigned char)((bits >> 8) & 0xFF);
    out[2] = (unsigned char)((bits >> 16) & 0xFF);
    out[3] = (unsigned char)((bits >> 24) & 0xFF);
}

inline int32_t get_le32(const unsigned char *in)
{
    return (int32_t)((uint32_t)in[0] | ((uint32_t)in[1] << 8) | ((uint32_t)in[2] << 16) | ((uint32_t)in[3] << 24));
}

// Where the bytes of a sound come from: a file read as it plays, or a block
// of memory that someone else owns (a datafile object's data) and keeps
// until the sound is closed.
#pragma once
#include <cstdio>

struct SoundBytes {
    FILE *file;  // null for memory
    const unsigned char *memory;
    long size;  // whole length in bytes
    long position;
};

// False when the file cannot be opened.
bool open_sound_bytes_file(SoundBytes *bytes, const char *path);
void open_sound_bytes_memory(SoundBytes *bytes, const void *data, long size);
void close_sound_bytes(SoundBytes *bytes);
// Reads up to count bytes at the position; returns how many were read.
long read_sound_bytes(SoundBytes *bytes, void *out, long count);
// Seeks inside 0..size; false (position unchanged) outside.
bool seek_sound_bytes(SoundBytes *bytes, long position);

// Little-endian fields of a block already read.
inline unsigned read_u16_le(const unsigned char *p) { return p[0] | (p[1] << 8); }
inline unsigned long read_u32_le(const unsigned char *p)
{
    return (unsigned long)p[0] | ((unsigned long)p[1] << 8) | ((unsigned long)p[2] << 16) | ((unsigned long)p[3] << 24);
}

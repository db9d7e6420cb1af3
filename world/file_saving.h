// Saves that never lose the file they replace.
#pragma once
#include <cstddef>

// Writes the bytes to a temporary file beside path ("<path>.new") and renames
// it over the old file (found without regard to case) only when the whole
// write succeeded; on failure the temporary file goes and the old file stays
// as it was. False on failure.
bool save_file_replacing(const char *path, const void *bytes, size_t size);

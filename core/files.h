// Every project file is opened without regard to case: names in the word
// lists are upper case while folders on disk are lower case, and the file
// system here is case-sensitive. One resolver serves every open, delete and
// create, so a writer replaces an existing file of any case instead of
// making a second one beside it.
#pragma once
#include <cstdio>
#include <string>

#define RESOLVED_PATH_SIZE 1024

// Resolves each component of the path: an exact match first, else the first
// case-insensitive match in byte order of the upper-cased name; components
// with no match are kept as given (so a new file can be created). The result
// goes to out (at most out_size - 1 characters) and out is returned.
const char *resolve_file_case(const char *path, char *out, int out_size);

// A read mode ("r", "rb", "r+") opens only a regular file: anything else
// (a folder, a pipe, a device) is refused as a file that cannot be opened.
FILE *open_file(const char *path, const char *mode);
int remove_file(const char *path);
int file_exists(const char *path);
int folder_exists(const char *path);
// Something of that name exists: a file, a folder or anything else.
int entry_exists(const char *path);

// A file written under a temporary name and renamed over the old one when
// complete (commit_replacement_file: 1 when the file was replaced; on any
// failure the old file stays and the temporary one is removed).
struct ReplacementFile {
    char final_path[RESOLVED_PATH_SIZE];
    char temp_path[RESOLVED_PATH_SIZE + 8];
    FILE *file;
};
FILE *open_replacement_file(const char *path, ReplacementFile *replacement);
int commit_replacement_file(ReplacementFile *replacement);

// Appends everything from the file's position to its end; false on a read
// error.
bool read_rest_of_file(FILE *file, std::string *bytes);

// One line into line (at most size - 1 characters), without its line end;
// the rest of a longer line is read away, never taken for the next line.
// False at the end of the file.
bool read_file_line(FILE *file, char *line, int size);
// Reads as fgets does (at most size - 1 bytes, up to and with the line
// feed) and returns how many bytes it read, NUL bytes included; -1 at the
// end of the file. *line_ended tells whether the line's end was reached
// (its line feed read, or the end of the file), so that a NUL byte is
// never taken for a line cut short.
int read_line_part(FILE *file, char *line, int size, bool *line_ended);

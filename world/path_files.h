// Path text files: one per path in the project's "paths" folder, or the
// same texts as objects of "paths.dat" in the packed configuration.
// load_all_paths and save_all_paths (world/paths.h) run them for the store.
#pragma once

#define PATH_LINE_SIZE 1024
#define PATH_LOOPED_LINE_SIZE 512

// Read "paths/<file_name>" of the project folder (or the object file_name
// of "paths.dat") into the path. False when it cannot be opened: the path
// is then left as it was. After a read the path is named after the file
// (upper case, up to its first '.').
bool read_path_text_file(const char *file_name, int path);
bool read_path_from_datafile(const char *file_name, int path);
// Writes "paths/<name in lower case>.txt" through a temporary file, so the
// file it replaces is kept until the new one is complete; a file of the
// same name in another case is then removed. False (with a message) when
// it could not be written; the old file is then untouched.
bool write_path_text_file(int path);

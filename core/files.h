// Every project file is opened without regard to case: names in the word
// lists are upper case while folders on disk are lower case, and the file
// system here is case-sensitive. One resolver serves every open, delete and
// create, so a writer replaces an existing file of any case instead of
// making a second one beside it.
#pragma once
#include <cerrno>
#include <cstdio>
#include <string>

#define RESOLVED_PATH_SIZE 1024

// Resolves each component of the path: an exact match first, else the first
// case-insensitive match in byte order of the upper-cased name; components
// with no match are kept as given (so a new file can be created). The result
// goes to out (at most out_size - 1 characters) and out is returned.
const char *resolve_file_case(const char *path, char *out, int out_size);

// A file as a message names it: each part of the path spelt as it is on
// disk, which may differ in case from the word-list name it was opened by
// ("paths/circuit.txt" for "paths/CIRCUIT.TXT"); a part not there is kept
// as given. Never a staged file's name.
std::string name_file_as_on_disk(const char *path);
// The same for a file of the project, named from inside its folder.
std::string name_project_file_as_on_disk(const char *relative);

// A read mode ("r", "rb") opens only a regular file: anything else is
// refused, errno EISDIR for a folder and NOT_REGULAR_FILE_ERROR for a pipe,
// a device or a socket (never opened, so nothing blocks on it). A write or
// append mode ("w", "a", "r+") opens a regular file or a character device
// (a user's /dev/null), never waiting on the open: a folder is refused as
// for reading, a pipe, a socket or a block device as not a regular file,
// and a symbolic link at the name with LINK_REFUSED_ERROR, unless it leads
// to a character device. For a file written as it goes (a log, a trace);
// a file written whole is a replacement file (below).
#define NOT_REGULAR_FILE_ERROR ENODEV
#define LINK_REFUSED_ERROR ELOOP
// A file with no bytes, for a reader to which that is a fault.
#define EMPTY_FILE_ERROR ENODATA
FILE *open_file(const char *path, const char *mode);
// Makes the temporary file a whole file is written to before it is renamed
// over its final name, the name taken as it is: whatever stands there is
// removed first (a link, never its target; a pipe; what a stopped run left),
// a folder is refused (EISDIR), and the file is then made new ("wb"), so
// that nothing planted at the name is written through. nullptr with errno
// on failure. Every writer of a whole file makes its temporary file so,
// through a replacement file (below) or itself.
FILE *create_temporary_file(const char *path);
// Why a file could not be read or written, as messages name it: "not
// found", "permission denied", "is a folder", "is not a regular file", "is
// empty", "is a symbolic link", else the system's words for the error.
const char *describe_file_error(int error);
// Whether the file is there and opens for reading: 0, or the error
// (ENOENT when it is missing). For a reader that reads it next anyway.
int check_file_opens(const char *path);
// Whether the file is there and can be read whole: 0, or the error
// (ENOENT when it is missing; EMPTY_FILE_ERROR for no bytes when
// empty_is_fault).
int check_file_readable(const char *path, bool empty_is_fault);
// A file that is there but could not be opened or read, named with its
// cause: "'<path>' cannot be read: <cause>.", shown once, then logged.
void show_unreadable_file(const char *path, int error);
int remove_file(const char *path);
int file_exists(const char *path);
int folder_exists(const char *path);
// Something of that name exists: a file, a folder or anything else.
int entry_exists(const char *path);

// A file written under a temporary name ("<name>.new", made by
// create_temporary_file) and renamed over the old one when complete
// (commit_replacement_file: 1 when the file was replaced; on any failure,
// a full disk or a size limit among them, the old file stays and the
// temporary one is removed). The rename replaces a link at the name and
// leaves its target alone.
// Inside an output set (below) the temporary name is the staged one and the
// commit leaves the file there, for the set to put in place.
struct ReplacementFile {
    char final_path[RESOLVED_PATH_SIZE];
    char temp_path[RESOLVED_PATH_SIZE + 16];
    FILE *file;
    bool staged;
};
FILE *open_replacement_file(const char *path, ReplacementFile *replacement);
// The same, the temporary file starting with the old file's content (none
// when there is no old file; read as open_file reads, so a pipe there is
// refused, not waited on), for a writer that appends.
FILE *open_appending_replacement_file(const char *path, ReplacementFile *replacement);
int commit_replacement_file(ReplacementFile *replacement);
// Writes the bytes as a replacement file: on any failure the old file stays
// as it was. False on failure.
bool save_file_replacing(const char *path, const void *bytes, size_t size);
// The same for a file that is no part of an open output set (a report of
// what the set was made from, kept whether or not the set is put in place).
bool save_file_replacing_outside_set(const char *path, const void *bytes, size_t size);
// Gives up a replacement whose writing failed: the old file stays.
void abandon_replacement_file(ReplacementFile *replacement);
// The errno of the last replacement file that could not be opened,
// written whole or put in place (EIO when the system gave none): the cause
// a writer names for its failed save.
int get_replacement_error();

// An output set: files written beside their places, to be put in place
// together. While a set is open on a folder, every file directly in that
// folder that is written (a replacement file, or open_file for writing or
// appending) or removed is staged under "<name>.prepared" instead, and every
// later open, test or removal of the name reaches the staged file: the
// writers read back their own outputs while the folder's files stay as they
// were. A staged name without a file stands for a removed file. Names are
// matched without regard to case.
#define STAGED_SUFFIX ".prepared"
void open_output_set(const char *folder);
bool is_output_set_open();
// Stages the file with its present content (for a tool that replaces it by
// renaming onto the staged name); false when the name holds something other
// than a file or no copy could be made. True outside the set's folder.
bool stage_output_file(const char *path);
// False once a staged file could not be written whole.
bool is_output_set_whole();
// The files of the set that could not be written (created, copied or
// closed whole), each counted once, and the first of them by its path.
int count_unwritten_files();
const char *get_first_unwritten_file();
int count_output_set_files();
const char *get_output_set_final_path(int index);
const char *get_output_set_staged_path(int index);
// Renames the staged file onto the final one, or removes the final one when
// there is no staged file; true when done.
bool put_staged_file_in_place(const char *final_path, const char *staged_path);
// The mark of a complete set: one line for each file of the set, "R <name>"
// (its staged file goes in its place) or "D <name>" (the file goes), written
// beside and renamed, so it is whole or absent. False when it could not be
// written.
bool write_output_set_mark(const char *mark_path);
// Finishes the set the mark lists (only names directly in folder are taken)
// and removes the mark: true when done, or when there is no mark. A file
// already in place is left so, so a finish stopped half-way can be done
// again.
bool finish_marked_output_set(const char *mark_path, const char *folder);
// Puts every staged file in place (false when one could not be), or removes
// every staged file; either way the set is closed.
bool finish_output_set();
void drop_output_set();
// Forgets the set, leaving the files as they are.
void close_output_set();

// Editors of other systems begin a text file with the UTF-8 byte order
// mark (EF BB BF), which is no part of its first line: called right after
// the open, it reads the mark away, and leaves any other start unread.
#define BYTE_ORDER_MARK "\xEF\xBB\xBF"
void skip_byte_order_mark(FILE *file);

// Appends everything from the file's position to its end; false on a read
// error.
bool read_rest_of_file(FILE *file, std::string *bytes);

// Copies the file whole as a replacement of the target: the target is
// either its old self or the whole copy. False when either side failed.
bool copy_file_replacing(const char *from, const char *to);
// One line into line (at most size - 1 characters), without its line end;
// the rest of a longer line is read away, never taken for the next line.
// False at the end of the file. Read by the source texts' one line reader
// (core/datafiles.h).
bool read_file_line(FILE *file, char *line, int size);

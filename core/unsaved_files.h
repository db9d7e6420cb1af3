// A file that could not be written, told with where and why. A folder that
// cannot be written at all (read-only, another user's, missing) fails every
// file in it for that one cause: the first such file is shown naming the
// folder, every later one is only logged (its kind is the folder's, so
// forget_shown_messages lets it be told again). A file that already holds what
// would have been written lost nothing, and is only logged.
#pragma once
#include <cstddef>

// message is the text the failure is known by ("Could not save map!"),
// shown first; path the file as it was asked for (a project path); error
// the errno of the failed step, 0 when not known; kind the message's kind
// (nullptr: the message itself). What follows the message names the file
// and the cause.
void show_unsaved_file(const char *message, const char *path, int error, const char *kind = nullptr);
// The same, told as show_unsaved_file tells it unless the file on disk
// already holds the bytes: then nothing was lost and the failure is only
// logged, whatever its cause.
void show_unsaved_file_unless_held(const char *message, const char *path, int error, const void *bytes, size_t size,
                                   const char *kind = nullptr);
// For a file whose message is all its failure says (the outputs a run
// writes as it goes): the message as it is, of its kind, unless the
// file's folder cannot be written, which is then told as
// show_unsaved_file tells it, once for the folder.
void show_unwritten_file(const char *message, const char *path, const char *kind = nullptr);
// The same, the message formatted as printf does, of the format's kind.
void show_unwritten_file_format(const char *path, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Whether the file (found without regard to case) holds exactly the bytes.
bool file_holds_bytes(const char *path, const void *bytes, size_t size);

// The files a game reads back and saves over itself: hiscore tables, save
// games, demos. A save replaces its file whole, so one that is there but
// could not be read would be replaced by less than it held: such a file is
// told once when it is read and, for the rest of the run, never saved over.
#pragma once
#include <cstdio>

// Whether the file can be read whole, for a reader to call before it reads:
// 0; ENOENT when it is missing (a file a save may make, told by no message);
// else the error, told as "<kind> '<path>' cannot be read: <cause>. ..."
// (kind such as "Hiscore table file") and kept, so that the saves refuse the
// file. A file read whole again later is no longer kept.
int check_state_file(const char *kind, const char *path);
// A file read whole that its reader could make nothing of (it told the
// file damaged itself): kept as one that cannot be read, so that the saves
// refuse it, until it is read whole and undamaged again.
void keep_damaged_state_file(const char *path);
// True when a save may replace the file; false, with a message naming the
// file and the cause, when this run could not read it.
bool may_save_state_file(const char *kind, const char *path);
// A loader's own read of the file, after check_state_file: opened as
// open_file opens it, and closed by close_state_file. Its failure (an open
// that fails, but for a file gone, or an error met while reading) is kept
// as the check's is, so that the saves refuse the file; no message of its
// own tells it, since the loader's messages say what its load did.
FILE *open_state_file(const char *path, const char *mode);
void close_state_file(FILE *file, const char *path);
// Forgets every file kept (a new run; each test).
void forget_unreadable_state_files();

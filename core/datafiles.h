// The project's Allegro datafiles (packed configuration) and the
// data-compile batch file that builds them from the loose files.
//
// Objects carry the names of the loose files they were made from. Lookups
// by object name match regardless of case, as the loose files they stand
// for are found regardless of case.
#pragma once
#include <cstdio>

struct DATAFILE;
struct PACKFILE;

// "sfx.dat", "gfx.dat" and "stream.dat" of the project folder; null until
// loaded or when a file could not be loaded.
extern DATAFILE *sfx_datafile;
extern DATAFILE *gfx_datafile;
extern DATAFILE *stream_datafile;

// Loads the three media datafiles in the order sfx, gfx, stream; a missing
// file stays null, and so does a damaged one, with a message naming it and
// what the run goes without.
void load_media_datafiles();
// True once the datafile (a name such as "gfx.dat") was reported as not
// loaded in this run: a reader that then finds nothing in it logs that
// instead of showing a box of its own. A damaged "data.dat" or "paths.dat"
// is reported by the first open_packed_text of it.
bool is_reported_datafile(const char *file_name);
// A new run (and each test) starts with none reported.
void forget_reported_datafiles();
// What check_datafile finds of the datafile at path before Allegro's loader
// may read it (core/datafile_checks.cpp). FIT: every object lies within the
// file and each image's header matches its data. DAMAGED: cut short, or an
// object whose contents would make the loader read or allocate past it.
// UNREAD_KIND: an object of a kind the program never reads and whose
// loader trusts its contents (nested datafiles, fonts, samples, MIDI,
// patches); its four-letter kind is put in kind (5 bytes).
enum DatafileCheck { DATAFILE_FIT = 0, DATAFILE_DAMAGED, DATAFILE_UNREAD_KIND };
int check_datafile(const char *path, char *kind);
// True when every object of the datafile at path lies within the file.
bool is_whole_datafile(const char *path);
void unload_datafiles();

// The data of the object of that name in "sfx.dat" (or "stream.dat"), with
// its size in bytes; null and size 0 when there is no such object or no
// datafile.
void *find_sound_object(const char *object_name, int *size);
void *find_stream_object(const char *object_name, int *size);
// The same over any datafile (object types are not looked at).
void *find_named_object(DATAFILE *datafile, const char *object_name, int *size);

// A text read line by line either from a loose file (the C library, so a
// '#' in its name is only a character) or from an object of a datafile of
// the project folder (Allegro's "path#object" packed-file syntax).
struct TextSource {
    FILE *file;
    PACKFILE *pack;
};
// Opens a loose file (the path as given, through the case resolver).
bool open_loose_text(TextSource *source, const char *path);
// Opens object_name of datafile_name ("data.dat", "paths.dat"...) of the
// project folder.
bool open_packed_text(TextSource *source, const char *datafile_name, const char *object_name);
// The one line reader of the source texts, loose or packed. Reads the
// next line into buffer (at most size - 1 characters, without its line
// feed; a carriage return before it stays); the rest of a longer line is
// read away and *was_cut (when given) set. False at the end of the text.
bool read_text_line(TextSource *source, char *buffer, int size, bool *was_cut);
// The same, *nul_cut (when given) set when a NUL byte of the line cut text
// off it (below).
bool read_source_line(TextSource *source, char *buffer, int size, bool *was_cut, bool *nul_cut);
// A line read in parts, for a line of no length limit: the next part of
// it (at most size - 1 bytes, never its line feed) and how many bytes that
// is, NUL bytes counted, so that a NUL is never taken for the line's end;
// -1 at the end of the text, whatever the size. *ended tells whether the
// line's end was reached (its line feed read, or the end of the text).
int read_source_line_part(TextSource *source, char *buffer, int size, bool *ended);

// A NUL byte ends a line's text, as it ends a C text: the bytes behind it
// on its line are read away with the line, never joined to the text before
// it nor read as text of their own. The line lost text when any of them is
// other than a NUL byte or a carriage return (a CRLF line end, a file padded
// with NUL bytes), and every reader that tells what a reading lost tells
// that; wherever the NUL stands, whatever the reader's buffer.
inline bool is_text_behind_nul(int c) { return c != '\0' && c != '\r'; }
// The rule for a part just read by read_source_line_part (length bytes,
// *ended as it told): when the part holds a NUL byte, the rest of its line
// is read away and *ended set. True when the NUL cut text off the line.
bool end_line_at_nul(TextSource *source, const char *part, int length, bool *ended);
// The next byte; EOF at the end of the text.
int read_source_char(TextSource *source);
void close_text(TextSource *source);

// The data-compile batch file. write_data_compile_batch is the one entry
// point (shut_down with output_datfiles, and the project preparation tool):
// it writes "data_compile_<project>.BAT" in the working folder (a POSIX shell
// file, every name single-quoted), runs it with sh in a process group that
// ends with the program, and deletes it. The datafiles are built under new
// names onto staged ones (an output set, core/files.h) that replace
// data.dat, gfx.dat, sfx.dat, stream.dat, music.dat and paths.dat together,
// and only when the batch ran whole; otherwise the earlier ones stay and one
// message says so. Inside an output set opened by the caller they are left
// staged, for the caller's set. It holds the project's lock
// (core/project_lock.h) while it runs. Returns 1 when every file was packed, 0
// otherwise (every fault has its message).
int write_data_compile_batch();
// Whether dat's own lines ("Inserting ...", "Writing ...") reach standard
// output as it packs (as they do by default), or only when the packing
// failed, on standard error.
void show_packer_lines(bool shown);
// The files the last batch packed into datafiles.
int count_packed_files();
// Removes what a stopped data compile of the project left: its batch file,
// its report and the folders of image copies of prepares whose process is
// gone. Only under the project's lock (core/project_lock.h).
void clear_stopped_data_compile();
// The folder of the image copies of this process, this working folder and
// project: the stem of the working folder and project, a dot and the
// process id.
void get_pack_folder_name(char *out, int size);
void get_pack_folder_stem(char *out, int size);
// The folder the pack folders are made in: "/tmp", which a test may point
// elsewhere (null: "/tmp" again). A pack folder that cannot be made, or a
// folder or file in it that cannot be made or written, fails the packing
// before dat runs, with one message naming the folder and why.
void set_pack_folder_parent(const char *folder);
// Writes the dat lines of one word list's entries into the batch file.
// Without the descriptor flag one line per entry adds the entry's file (the
// list's folder, the entry's name and the list's extension) to the datafile
// stem with the options; with it, one line per entry whose name holds
// "[ARB]" adds its ".TXT" frame descriptor.
void write_data_compile_lines(FILE *batch, const char *list_name, const char *options, const char *datafile_stem,
                              int descriptor_flag);

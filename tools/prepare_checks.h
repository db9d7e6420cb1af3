// What a prepare checks of a project beyond what its readers say: that the
// files it hands to the packer can be read whole, that every file of a word
// list's folder has a word that names it, and that every name the maps,
// tilesets and prefabs store names something the project has. Each fault
// is one line on standard error; a prepare that finds one fails, so that no
// game is packed that would not play as its files say.
#pragma once
#include <string>

// "project_settings.txt": false (with its line) when it is missing, empty or
// cannot be read.
bool check_project_settings_file();
// Every folder the compile's "#LIST_DIR" directives listed
// (listed_folders, compiler/compiler_word_lists.h), once they have run and
// before a script is compiled: false (with its line) when one that is there
// could not be listed, or gave a word that holds a blank (the word-list
// file cuts a name at its first blank, so no word would name the file),
// each such file told with its name as on disk. A folder that is not there
// makes an empty list, and is no fault; nor is a file the compiler gives no
// word (a name that begins with ".", another extension).
bool check_word_list_folders();
// The files the packer packs as they are: the images and frame lists of
// SPRITES, the files of SOUND_FX, STREAMS, MUSIC and PATHS. The numbers
// that cannot be read whole and that are empty, each told with its cause;
// the packer would call such a file "not found", or pack it empty.
struct PackedFileFaults {
    int unreadable = 0;
    int empty = 0;
};
PackedFileFaults check_packed_source_files();
// Every name kept as naming nothing (core/unresolved_names.h), each told
// on its line with its file, its line where it has one, the name as
// written and where such names come from, and let go. The number told.
int tell_unresolved_names();

// The report the cross-reference made, kept for writing once the prepared
// set is closed: a prepare's "report.txt" stands beside the project, outside
// its set, whether the prepare passes or fails.
struct KeptReport {
    bool kept = false;
    std::string text;
};
void keep_report_text(KeptReport *report);
// Writes the kept report, if any, once; false (with its line) when it could
// not be written.
bool write_kept_report(KeptReport *report);

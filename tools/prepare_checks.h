// What a prepare checks of a project beyond what its readers say: that the
// files it hands to the packer can be read whole, and that every name the
// maps and tilesets store names something the project has. Each fault is
// one line on standard error; a prepare that finds one fails, so that no
// game is packed that would not play as its files say.
#pragma once
#include <string>

// "project_settings.txt": false (with its line) when it is missing, empty or
// cannot be read.
bool check_project_settings_file();
// Every folder a "#LIST_DIR" line of the language file makes a word list
// from, before the compile lists it: false (with its line) when one that is
// there cannot be listed, or holds a file of the list's extension whose name
// holds a blank (the word-list file cuts a name at its first blank, so no
// word would name the file), each such file named as it is on disk. A
// folder that is not there makes an empty list, and is no fault.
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
// Every name that the tileset and tilemap reports of the last cross-reference
// found missing (world/report.h), told with its file, its record, the name
// as written and where such names come from. The number told.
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

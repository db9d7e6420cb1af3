// What a prepare checks of a project beyond what its readers say: that the
// files it hands to the packer can be read whole, and that every name the
// maps and tilesets store names something the project has. Each fault is
// one line on standard error; a prepare that finds one fails, so that no
// game is packed that would not play as its files say.
#pragma once

// "project_settings.txt": false (with its line) when it is missing or cannot
// be read.
bool check_project_settings_file();
// The files the packer packs as they are: the images and frame lists of
// SPRITES, the files of SOUND_FX, STREAMS, MUSIC and PATHS. The number that
// cannot be read whole or are empty, each told with its cause; the packer
// would call such a file "not found", or pack it empty.
int check_packed_source_files();
// Every name that the tileset and tilemap reports of the last cross-reference
// found missing (world/report.h), told with its file, its record, the name
// as written and where such names come from. The number told.
int tell_unresolved_names();

// The report the cross-reference made, kept for writing once the prepared
// set is closed: a prepare's "report.txt" stands beside the project, outside
// its set, whether the prepare passes or fails.
void keep_report_text();
// Writes the kept report, if any; false (with its line) when it could not
// be written.
bool write_kept_report();

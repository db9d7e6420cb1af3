// The flag sections of save games: the non-zero flags of every spawn point
// and every zone of every map, keyed by the map's uid and the point's or
// zone's uid, so that a save stays valid when records are reordered.
#pragma once

// Appends the section to the save file of the project folder.
void write_spawn_point_flags(const char *save_file_name);
void write_zone_flags(const char *save_file_name);
// Reads the section from the save file (scanning it from its start); flags
// the section does not list keep their values.
void read_spawn_point_flags(const char *save_file_name);
void read_zone_flags(const char *save_file_name);
// Sets the flag of every spawn point with that uid in the map with that uid.
void set_spawn_point_flag_by_uid(int map_uid, int spawn_point_uid, int value);

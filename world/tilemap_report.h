// The tilemap section of the cross-reference report (report_tilemaps, in
// world/report.h), the renames that carry a word-list entry's new name into
// the maps, and the check that keeps a stale word-list value from being
// taken for a resource. Names are compared exactly.
#pragma once

// True when the value names no record of the table the list indexes: a
// TILESETS or TILEMAPS value beyond the store, a SCRIPTS value beyond the
// loaded program, a SPRITES value of no sprite set. Other lists, and
// negative values, are never stale.
bool is_stale_world_value(const char *list_name, int value);
// get_parameter_value, with a stale value read as not found (-1).
int resolve_world_name(const char *list_name, const char *name);

// In a prepare (prepare_run, core/run_flags.h), notes a parent or next sibling
// uid (what) of spawn point point of the map that the linking found on no
// other point and is about to set to -1, for the report to tell; a uid of
// -1 (none) and a run without it note nothing.
void keep_unlinked_spawn_point_uid(int map, int point, const char *what, int uid);
void forget_unlinked_spawn_point_uids();

// Every map named old_name gets new_name (its load name stays, so that the
// next save removes the old file).
void rename_tilemap(const char *old_name, const char *new_name);
void rename_default_tilesets(const char *old_name, const char *new_name);
void rename_spawn_point_scripts(const char *old_name, const char *new_name);
// Every parameter of list list_name whose value word is old_word.
void rename_spawn_point_parameter_values(const char *list_name, const char *old_word, const char *new_word);

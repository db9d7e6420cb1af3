// Spawn points and their relations.
#pragma once
#include <cstdint>

#include "world/parameters.h"

// A named place on a tilemap, in map pixels, where the game creates an
// entity. Relations are stored by uid; the four indexes are derived from
// them by link_spawn_point_family.
struct SpawnPoint {
    char name[WORLD_NAME_SIZE];  // unique within the map when the editor made it
    int32_t x, y;
    int32_t uid;                                        // unique within the map; relations and save games use it
    int32_t flag;                                       // set by scripts, kept in save games; 0 after loading
    char type_name[WORLD_NAME_SIZE];                    // a SPAWN_POINT_TYPES word, "UNSET" when none
    int32_t type;                                       // its value; -1 unset or not found
    int32_t selection;                                  // SpawnPointSelection
    int32_t drag_x, drag_y;                             // position when a drag began
    int32_t script;                                     // SCRIPTS value; -1 unset, -2 named but not found
    char script_name[WORLD_NAME_SIZE];                  // a SCRIPTS word, "UNSET" when none
    int32_t next_sibling_uid;                           // -1 none
    int32_t parent_uid;                                 // -1 none
    int32_t parent, child, prev_sibling, next_sibling;  // derived indexes, -1 none
    int32_t parameter_count;
    int32_t last_spawn_frame, last_spawn_entity;  // -1 until the point spawns
    Parameter *parameters;                        // presets written into the spawned entity
};

enum SpawnPointSelection {
    SPAWN_POINT_NOT_SELECTED = 0,
    SPAWN_POINT_SELECTED = 1,
    SPAWN_POINT_PENDING_DESELECTION = 2,
    SPAWN_POINT_PENDING_SELECTION = 3
};

// Records.
int create_spawn_point(int map, int x, int y, const char *base_name, int tile_size);
int allocate_spawn_point_uid(int map);
void make_unique_spawn_point_name(int map, char *buffer, const char *base);
int duplicate_spawn_point(int map, int point, int direction, int tile_size);
void add_spawn_point_parameter(int map, int point, const char *variable_name, const char *list_name,
                               const char *value_name);
void clear_spawn_point_parameters(int map, int point);
void free_spawn_point_parameters(int map, int point);
void delete_spawn_point(int map, int point);
void swap_spawn_points(int map, int a, int b);
void delete_selected_spawn_points(int map);
void rename_spawn_point(int map, const char *old_name, const char *new_name);
bool is_spawn_point_name_used(int map, int except, const char *name);

// Selection and movement (the editor).
void select_spawn_point(int map, int point);
void clear_spawn_point_selection(int map);
void select_spawn_points_in_rect(int map, int x1, int y1, int x2, int y2, float zoom, int mode, int band_age);
int commit_spawn_point_selection(int map);
void select_spawn_point_families(int map);
void store_spawn_point_drag_origins(int map);
void move_selected_spawn_points(int map, int dx, int dy, int reference, int grid, bool snap);
bool find_spawn_point_handle_at(int map, int x, int y, float zoom, int *kind, int *point);
int find_nearest_spawn_point(int map, int x, int y, int except);
int paste_spawn_points(int map, int x, int y, int tile_size);

// Linking and resolving.
void link_spawn_point_family(int map);
void repair_spawn_point_links(int map, int point);
void resolve_spawn_point_names(int map, int point);
void resolve_all_spawn_points();

// Script accessors on the points of current_tilemap. A point index outside
// the map reads 0 and writes nothing.
void set_spawn_point_flag(int point, int value);
int get_spawn_point_flag(int point);

void replace_spawn_point_uid(int map, int old_uid, int new_uid);
int find_end_of_spawn_point_uid_run(int map, int uid);
int find_next_spawn_point_uid_above(int map, int uid);

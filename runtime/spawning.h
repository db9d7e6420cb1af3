// Spawning entities at the spawn points of a tilemap, zone by zone, each
// spawn point with its linked parent, child and sibling points at most once
// a logic frame; and the two zone queries of the same scripts.
#pragma once

// A new entity (state 1) at (x, y) running script, linked into the used list
// by insert mode around creator, marked with its spawn point and tilemap.
// -1 when no entity is free.
int create_entity_at_spawn_point(int tilemap, int spawn_point, int script, int x, int y, int insert_mode, int creator);
// Spawns the point and, through its links, its relatives; the entity of the
// point, or -1. A point already spawned in this frame is not spawned again.
int spawn_with_relatives(int tilemap, int spawn_point, int creator, int insert_mode);
// Spawns every point of the type that the zone lists and that has not
// spawned this frame; the creator's LAST_CHILD names the last entity made.
void spawn_zone_spawn_points(int tilemap, int zone, int creator, int insert_mode, int spawn_point_type);
// The first zone of the type, in the zone grid cell of the point, whose
// pixel rectangle holds it (edges included); -1 when none.
int find_zone_at(int tilemap, int x, int y, int zone_type);
// How many points of the type the zone lists; 0 for a zone that is not there.
int count_zone_spawn_points(int tilemap, int zone, int spawn_point_type);

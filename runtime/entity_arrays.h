// Per-entity three-dimensional integer arrays, known by script-chosen ids.
#pragma once

// Frees all arrays of the entity (kill).
void destroy_entity_arrays(int entity);
// The same for all 4096 entities (restart, shutdown).
void destroy_all_entity_arrays();
// Start-up: every entry of the second per-entity array table set to no
// arrays.
void blank_second_array_table();

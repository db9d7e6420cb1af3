// One logic frame of every entity.
#pragma once

// Per-frame counts for the debug overlay, zeroed at the start of each frame.
extern int processed_entity_count;
extern int scripted_entity_count;
extern int windowed_entity_count;
extern int executed_line_count;

// 1 except while the collision pass runs: creation uses it to start a child
// placed after its creator in state 2 only outside collision handlers.
extern unsigned char outside_collision_handler;

// One logic frame: limbo ageing, window activation, movement, the script
// pass with queuing into windows, the layer sort, the window update and the
// collision pass. Returns exit_game_requested (non-zero: end the game).
unsigned char update_all_entities();

// One entity's movement of the movement pass (velocity, acceleration,
// rotation speed, or the tile-collision mover).
void move_entity(int entity);

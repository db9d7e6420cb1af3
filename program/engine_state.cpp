/*
 * Puts the engine back to its starting state by calling each layer's reset in turn.
 */
#include "program/engine_state.h"

#include "compiler/compiler_state.h"
#include "core/core_state.h"
#include "editor/editor_state.h"
#include "program/loading.h"
#include "program/loops.h"
#include "render/render_state.h"
#include "runtime/runtime_state.h"
#include "world/world_state.h"

void reset_engine_state()
{
    reset_editor_state();
    reset_render_state();
    reset_runtime_state();
    reset_world_state();
    reset_compiler_state();
    reset_core_state();
    loading_screen_sprite = -1;
    // With this set, the next run_game_frame only starts the game anew.
    game_restart_pending = 1;
}

// Player controls and their bindings to keys, buttons and axes.
#pragma once

void clear_player_controls();

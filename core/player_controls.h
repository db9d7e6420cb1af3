// Player controls and their bindings to keys, buttons and axes.
#pragma once

void clear_player_controls();
// One "#PLAYER_INPUT" line of "config.txt", the text behind the key
// (upper-cased); a line that does not fit changes nothing.
void parse_player_input_line(const char *text);

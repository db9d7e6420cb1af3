// The run's X connections and its window, watched from outside the
// platform's own event handling: a window destroyed by another client
// (xdotool windowclose, a window manager's kill) or an X server that went
// away must end the run, where the platform alone would go on drawing into
// nothing or exit in the middle of a frame.
#pragma once

struct _XDisplay;

enum GameWindowState { GAME_WINDOW_SHOWN = 0, GAME_WINDOW_DESTROYED = 1, GAME_WINDOW_DISPLAY_LOST = 2 };

// Watches the platform's current window (call after each graphics mode that
// opens one); also keeps the platform's connection from exiting the process
// when the server goes away.
void watch_game_window();
// Cheap enough for every logic step; GAME_WINDOW_SHOWN when nothing is watched.
int poll_game_window();
void end_window_watch();
// True once the watched window was found destroyed (it stays so after the
// watch ends).
bool game_window_destroyed();

// A connection of the run's own: its loss is noted instead of exiting the
// process, and its protocol errors are ignored.
void watch_x_connection(struct _XDisplay *display);
void forget_x_connection(struct _XDisplay *display);
// The platform puts back the error handler it found whenever it closes a
// window; before each of its steps that may touch a destroyed window, this
// puts the filter back in front of it.
void install_x_error_filter();
// True once any watched connection was lost.
bool x_display_lost();

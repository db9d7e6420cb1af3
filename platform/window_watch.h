// The run's X connections and its window, watched from outside the
// platform's own event handling: a window destroyed or killed by another
// client (xdotool windowclose, xkill) or an X server that went away must end
// the run through its shutdown, where the platform alone would go on drawing
// into nothing, wait for ever on the dead connection or exit in the middle
// of a frame.
#pragma once

struct _XDisplay;

enum GameWindowState { GAME_WINDOW_SHOWN = 0, GAME_WINDOW_DESTROYED = 1, GAME_WINDOW_DISPLAY_LOST = 2 };

// Watches the platform's current window (call after each graphics mode that
// opens one); also keeps the platform's connection from exiting the process
// when the server goes away. The first call names the main thread.
void watch_game_window();
// Cheap enough for every logic step; GAME_WINDOW_SHOWN when nothing is watched.
int poll_game_window();
// As poll_game_window, after a round trip to the server: a window destroyed
// a moment ago is seen too.
int check_game_window();
void end_window_watch();
// True once the watched window was found destroyed (it stays so after the
// watch ends).
bool game_window_destroyed();

// A connection of the run's own (a message box's): its protocol errors are
// ignored, and its loss ends only what uses it (x_connection_lost), not the
// run.
void watch_x_connection(struct _XDisplay *display);
void forget_x_connection(struct _XDisplay *display);
bool x_connection_lost(struct _XDisplay *display);
// After an own connection was lost: whether the server itself still
// answers. Notes the display's loss when it does not.
bool x_server_answers(const char *display_name);
// The platform puts back the error handler it found whenever it closes a
// window; before each of its steps that may touch a destroyed window, this
// puts the filter back in front of it.
void install_x_error_filter();
// True once the platform's connection or the watch's was lost.
bool x_display_lost();

// The main thread brackets every step that may reach the X server through
// the platform's connection (a frame's clearing and drawing, its flip, a
// graphics mode): false when the window or the display is gone, and the step
// must then be skipped (end_x_drawing is not called). Steps may nest.
//
// Xlib keeps a lock on a connection that broke for the thread that met the
// break, and any other thread that touches that connection waits for ever;
// where the main thread may be that thread, the run's shutdown is run by the
// thread that met the break instead (the one given here), while the main
// thread stands still inside its drawing step, and the process then leaves.
bool begin_x_drawing();
void end_x_drawing();
// What ends the run when its display went away in the middle of a drawing
// step: saves what the run saves and leaves the process. Runs on whichever
// thread met the loss, once.
void set_display_loss_ending(void (*ending)());

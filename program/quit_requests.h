// The ways a user leaves a run from outside it: Ctrl+C, SIGTERM, SIGHUP (the
// terminal closed), SIGQUIT and the window's close button. Each only sets
// quit_requested.
#pragma once

// Replaces the platform's own handlers of those signals (which shut the
// library down inside the signal, where it can deadlock or crash). Called
// before the platform starts too, so that the handlers it puts back when it
// shuts down are these: they stay until the process exits.
void install_quit_signals();
// A write past the file size limit fails (EFBIG) instead of ending the
// process; installed with the quit signals, and by the prepare.
void ignore_file_size_limit();
// Needs the window: after the graphics mode is set.
void install_close_button();

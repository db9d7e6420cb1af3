// The engine core's globals as one state: the run flags and counters, the
// word lists, the text table, input, player controls and demos, sound, the
// trigonometry tables, the settings, the datafiles and the messages.
#pragma once

// Frees every store of the engine core and puts each of its globals back to
// the value it starts the program with. What mirrors the platform stays as
// it is: whether the keyboard and joystick are installed, the joysticks'
// calibration, the sound output, and how messages are shown (a caller sets
// that on purpose, and the recorded ones are cleared).
void reset_core_state();

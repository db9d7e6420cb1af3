// What the real program tells a whole-run test about its input polls: with
// ARCADE_INPUT_FRAME_FILE set it writes, at every poll, how many polls it has
// made, the presses it has seen and what is down (core/input.cpp). A test
// waits on these, never on the clock: a loaded machine runs the program
// slower, and the counts say how far it has got.
#pragma once
#include <string>
#include <sys/types.h>

struct InputPollRecord {
    long polls = -1;               // polls so far; -1 before the first
    long presses = 0;              // keys and mouse buttons that went down, so far
    long held = 0;                 // keys and mouse buttons down at the latest poll
    long latest_press = 0;         // the poll of the latest press
    int mouse_x = 0, mouse_y = 0;  // the pointer as the latest poll saw it
};

// A new empty file for ARCADE_INPUT_FRAME_FILE, "" when none could be made.
std::string make_input_poll_file();

// The record in the file; false (and polls -1) before the program's first
// poll.
bool read_input_polls(const std::string &path, InputPollRecord *record);

// Seconds after which a wait on the program gives up: only a hung program
// takes so long, whatever the load.
const int HUNG_PROGRAM_SECONDS = 120;
// The monotonic clock in seconds, for those guards.
double seconds_now();

// Waits until the program (a child process) has polled its input at least
// so many times in all: true then. False when it ended first (its wait
// status then in *ended, which is -1 otherwise) or hung.
bool wait_for_input_polls(const std::string &path, pid_t pid, long polls, int *ended);

// The pieces every whole-run test shares: the real program started in the
// working folder (a TempFolder), an X server of the test's own, xdotool,
// and the waits on what the program tells (its log, its input polls, its
// end). A process is only ever signalled by the one who started it, and
// never once it has been reaped: its pid is then -1.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/input_polls.h"
#include "tests/support/whole_file.h"

// Compiles and packs the sample project in the working folder; a failure
// holds what the prepare said (kept in "prepare.txt").
::testing::AssertionResult prepare_sample_project();

// How the program is started: the binary (ARCADE_BINARY, the direct start,
// by default), its display ("" keeps the test's DISPLAY, no_display unsets
// it), where it counts its input polls ("" none; the file is emptied
// first), and its messages ("stderr" by default; nullptr shows real boxes).
struct ProgramStart {
    std::vector<std::string> command;
    std::string display;
    bool no_display = false;
    std::string poll_file;
    const char *messages = "stderr";
};
// "arcade -debug" by default; standard error goes to "stderr.txt" of the
// working folder. The pid, or -1.
pid_t start_program(const ProgramStart &start);

// "arcade -debug" on the display ("" the test's own; keep_display false
// unsets DISPLAY), its polls counted into poll_file.
pid_t start_arcade(bool keep_display = true, const char *display = nullptr, const std::string &poll_file = "",
                   const char *messages = "stderr");

// True once the child has ended (it is left to be reaped); true too for a
// pid of 0 or below.
bool has_ended(pid_t pid);
// Reaps the child within the time and gives its wait status; else kills it
// (it is the caller's) and gives -1. *pid is -1 afterwards; at once for a
// *pid of 0 or below.
int wait_for_exit(pid_t *pid, int seconds, int *status_out = nullptr);
// The same for a pid the caller keeps: -1 afterwards.
inline int wait_for_arcade(pid_t &pid, int seconds) { return wait_for_exit(&pid, seconds); }

// Waits until "logfile.txt" of the working folder holds the text; false
// when the program ended first or hung. The program is not reaped.
bool wait_for_log_text(pid_t pid, const std::string &text, int every_us = 20000);

// The lines of standard error that say something of the run: all but the
// line that the test machine, which has no sound card, gets in every run
// (ALSA's own lines are never written).
std::vector<std::string> own_error_lines(const std::string &text);

// An X server of the test's own: Xvfb on a display it picks free.
struct OwnDisplay {
    pid_t pid = -1;
    std::string name;  // ":N"; empty when the server did not start
};
// The extra arguments go to Xvfb (such as "-extension", "GLX").
OwnDisplay start_own_display(const std::vector<std::string> &extra = {});
// Ends the server; once only, whatever ended it before.
void stop_own_display(OwnDisplay &own);

// xdotool on the display with the arguments; true when it succeeded.
bool run_xdotool(const std::string &display, const std::string &arguments);
bool has_xvfb_and_xdotool();

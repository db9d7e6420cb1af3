#include "program/quit_requests.h"

#include <allegro.h>
#include <csignal>

#include "core/run_flags.h"

static void note_quit_signal(int) { quit_requested = 1; }

static void note_close_button() { quit_requested = 1; }
END_OF_FUNCTION(note_close_button)

void install_quit_signals()
{
    struct sigaction action = {};
    action.sa_handler = note_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal that started the run was closed, or Ctrl+\ was pressed.
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGQUIT, &action, nullptr);
    // A reader of standard error that went away (or a broken X connection's
    // socket) must not end the shutdown: the write fails, and the run goes on.
    signal(SIGPIPE, SIG_IGN);
    ignore_file_size_limit();
}

void ignore_file_size_limit()
{
    // A file grown past the user's size limit (ulimit -f) would end the run
    // in the middle of a save, its temporary file cut and the later saves
    // never made: the write fails with EFBIG instead, and is told.
    signal(SIGXFSZ, SIG_IGN);
}

void install_close_button()
{
    LOCK_FUNCTION(note_close_button);
    set_close_button_callback(note_close_button);
}

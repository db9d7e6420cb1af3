// The start-up log, the render trace, project paths and the error box.
#pragma once
#include <string>
#include <vector>

#define PROJECT_PATH_SIZE 256
#define TRACE_LINE_LIMIT 1000

extern int trace_line_count;
extern char project_path_buffer[PROJECT_PATH_SIZE];

void start_log();
void write_log_line(const char *text);
// A logged start-up or shutdown step: the text before the step runs and the
// closing line ("\tOK!") after it.
void run_logged_step(const char *text, void (*step)(), const char *closing = "\tOK!");
// A logged step that saves: its closing "\tOK!" only when it told no
// failure, and every failure it told is in the log, a box's text (read once
// and closed) and one of a kind shown before alike, so that the log says
// what was not saved.
void run_logged_save_step(const char *text, void (*step)());
// The same without a step's lines: every failure the work tells goes to the
// log too (the exit's work that is no step of its own).
void log_every_failure_of(void (*work)());
void start_debug_trace_file();
void write_debug_trace_line(const char *text);

// The project folder's name joined with file_name; the result lives in one
// shared buffer that the next call overwrites.
const char *make_project_path(const char *file_name);

// How show_error_message reports: a box on the X display (the default; its
// text goes to standard error once a quit was asked for, or when no box can
// be shown), a record
// kept for tests, or standard error for unattended runs. The environment
// variable ARCADE_MESSAGES=stderr (or =record) chooses at the first message.
// The record keeps the first RECORDED_MESSAGE_LIMIT messages since it was
// last cleared, so that a fault repeated without end cannot exhaust memory.
enum MessageBoxMode { MESSAGE_BOX_SHOW, MESSAGE_BOX_RECORD, MESSAGE_BOX_STDERR };
#define RECORDED_MESSAGE_LIMIT 10000

// Shows each distinct text once per run; later showings of the same text are
// counted into "logfile.txt" instead (at the 1st, 2nd, 4th ... repeat).
void show_error_message(const char *text);
// The same, and a text of a kind already shown (its kind, such as its
// format, the same; its names or numbers others) goes to "logfile.txt"
// instead of a box.
void show_error_message_of_kind(const char *kind, const char *text);
// Formats as printf does and shows the text as of the format's kind.
void show_error_format(const char *format, ...) __attribute__((format(printf, 1, 2)));
// As show_error_message_of_kind, and the first showing goes to
// "logfile.txt" as well: for a fault the user must be able to read again
// after closing its box (the editor refuses the file it names later).
void show_logged_error_message_of_kind(const char *kind, const char *text);
// Formats as printf does and shows the text as show_logged_error_message_of_kind.
void show_logged_error_format(const char *format, ...) __attribute__((format(printf, 1, 2)));
// A failure that was already reported another way (its cause has had its
// box): written to "logfile.txt" only, and counted as a message shown.
void log_error_message(const char *text);
// A write that failed where nothing was lost (the file already holds what
// would have been written): logged and counted as a message shown, but no
// failure of the save step it comes in.
void log_nothing_lost_message(const char *text);
// Formats as printf does: shown as of the format's kind, or, when its cause
// was reported already, only logged as log_error_message does.
void show_error_format_unless_reported(bool reported, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Calls of show_error_message so far, repeats included: a step that must know
// whether it reported a failure compares the count before and after.
long count_shown_messages();
// The texts of those put before the user (in a box, recorded or on standard
// error): neither a repeat of a text nor a failure only logged counts.
long count_told_messages();
// Every text may be shown again (a new run; each test).
void forget_shown_messages();
#define SHOWN_MESSAGE_LIMIT 4096
void set_message_box_mode(MessageBoxMode mode);
MessageBoxMode get_message_box_mode();
const std::vector<std::string> &get_recorded_messages();
// In the record mode, the texts that went to the log because a message of
// their kind was shown already (kept up to RECORDED_MESSAGE_LIMIT).
const std::vector<std::string> &get_recorded_kind_repeats();
// Also forgets which texts were shown.
void clear_recorded_messages();

#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/run_flags.h"
#include "core/terminal_text.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"
#include "platform/x_message_box.h"

int trace_line_count = 0;
char project_path_buffer[PROJECT_PATH_SIZE];

static const char *LOG_FILE_NAME = "logfile.txt";
static const char *TRACE_FILE_NAME = "the_last_thing_i_did.txt";

void start_log()
{
    if (!debug_mode) return;
    FILE *file = open_file(LOG_FILE_NAME, "w");
    if (!file) return;
    fputs("LOG FILE\n\nSTARTING UP\n\n", file);
    fclose(file);
}

void write_log_line(const char *text)
{
    if (!debug_mode) return;
    // Opened and closed for every line so that each one survives a crash
    // in the step that follows it.
    FILE *file = open_file(LOG_FILE_NAME, "a");
    if (!file) return;
    fputs(text, file);
    fputc('\n', file);
    fclose(file);
}

void run_logged_step(const char *text, void (*step)(), const char *closing)
{
    write_log_line(text);
    step();
    write_log_line(closing);
}

// While the exit saves, every failure told is logged as well: a box is
// closed and gone, and a kind shown before has no box at all. Counted, so
// that a save step knows whether it did what it says.
static bool logging_every_failure = false;
static long failure_total = 0;

void log_every_failure_of(void (*work)())
{
    bool outer = logging_every_failure;
    logging_every_failure = true;
    work();
    logging_every_failure = outer;
}

void run_logged_save_step(const char *text, void (*step)())
{
    write_log_line(text);
    long failures_before = failure_total;
    log_every_failure_of(step);
    if (failure_total == failures_before) write_log_line("\tOK!");
}

// A line that did not reach the file (a full disk, a size limit) is told as
// a file that cannot be opened is.
static void close_trace_file(FILE *file)
{
    bool written = !ferror(file);
    if (fclose(file) != 0 || !written) show_unwritten_file("Cannot output debug message file", TRACE_FILE_NAME);
}

void start_debug_trace_file()
{
    if (!debug_mode) {
        remove_file(TRACE_FILE_NAME);
        return;
    }
    FILE *file = open_file(TRACE_FILE_NAME, "w");
    if (!file) {
        show_unwritten_file("Cannot output debug message file", TRACE_FILE_NAME);
        return;
    }
    fputs("Start Of The Last Thing I Did...\n", file);
    close_trace_file(file);
}

void write_debug_trace_line(const char *text)
{
    if (!debug_mode) return;
    trace_line_count++;
    if (trace_line_count > TRACE_LINE_LIMIT) return;
    FILE *file = open_file(TRACE_FILE_NAME, "a");
    if (!file) {
        show_unwritten_file("Cannot output debug message file", TRACE_FILE_NAME);
        return;
    }
    fputs(text, file);
    fputc('\n', file);
    close_trace_file(file);
}

const char *make_project_path(const char *file_name)
{
    // Joined as Allegro's append_filename joins: a separator only when the
    // folder does not already end in one; the result is cut to 255 characters.
    std::string joined = project_name;
    if (!joined.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
    joined += file_name ? file_name : "";
    snprintf(project_path_buffer, sizeof project_path_buffer, "%s", joined.c_str());
    for (char *c = project_path_buffer; *c; c++)
        if (*c == '\\') *c = '/';
    return project_path_buffer;
}

static MessageBoxMode message_box_mode = MESSAGE_BOX_SHOW;
static int message_box_mode_settled = 0;
static std::vector<std::string> recorded_messages;

static void settle_message_box_mode()
{
    if (message_box_mode_settled) return;
    message_box_mode_settled = 1;
    const char *choice = getenv("ARCADE_MESSAGES");
    if (!choice) return;
    if (strcmp(choice, "stderr") == 0) message_box_mode = MESSAGE_BOX_STDERR;
    if (strcmp(choice, "record") == 0) message_box_mode = MESSAGE_BOX_RECORD;
}

void set_message_box_mode(MessageBoxMode mode)
{
    message_box_mode_settled = 1;
    message_box_mode = mode;
}

MessageBoxMode get_message_box_mode()
{
    settle_message_box_mode();
    return message_box_mode;
}

// Texts already shown, with how often each came again since. A fault that a
// script repeats every frame would otherwise open a box every frame.
static std::unordered_map<std::string, long> shown_messages;
// The kinds of message shown (a message's format, or its text when it has
// none): a fault met once for each sprite or entity says the same with other
// names and numbers, and one box of it is enough.
static std::unordered_set<std::string> shown_kinds;
static std::vector<std::string> recorded_kind_repeats;

// Counts a repeat of a shown text; the log hears of it at the 1st, 2nd,
// 4th, 8th ... repeat, so a fault of every frame adds a line now and then.
static bool count_repeated_message(const char *text)
{
    auto found = shown_messages.find(text);
    if (found == shown_messages.end()) {
        // Past the limit a text is shown without being remembered, so texts
        // that differ every time cannot grow the table without end.
        if (shown_messages.size() < SHOWN_MESSAGE_LIMIT) shown_messages.emplace(text, 0);
        return false;
    }
    long repeats = ++found->second;
    if ((repeats & (repeats - 1)) == 0 || logging_every_failure) {
        char head[64];
        snprintf(head, sizeof head, "Message repeated %ld time%s: ", repeats, repeats == 1 ? "" : "s");
        write_log_line((std::string(head) + text).c_str());
    }
    return true;
}

// True when a message of the kind was shown already: the new text of it is
// logged in full, once (unless it was logged already).
static bool is_shown_kind(const char *kind, const char *text, bool logged = false)
{
    if (shown_kinds.count(kind)) {
        if (!logged) write_log_line((std::string("Message of a kind already shown: ") + text).c_str());
        if (get_message_box_mode() == MESSAGE_BOX_RECORD && recorded_kind_repeats.size() < RECORDED_MESSAGE_LIMIT)
            recorded_kind_repeats.push_back(text);
        return true;
    }
    if (shown_kinds.size() < SHOWN_MESSAGE_LIMIT) shown_kinds.emplace(kind);
    return false;
}

void forget_shown_messages()
{
    shown_messages.clear();
    shown_kinds.clear();
    // A datafile's box is one of them.
    forget_reported_datafiles();
}

static long shown_message_total = 0;

long count_shown_messages() { return shown_message_total; }

// The texts put before the user (boxed, recorded or on standard error).
static long told_message_total = 0;

long count_told_messages() { return told_message_total; }

static void show_message_text(const char *text)
{
    switch (get_message_box_mode()) {
    case MESSAGE_BOX_RECORD:
        if (recorded_messages.size() < RECORDED_MESSAGE_LIMIT) recorded_messages.push_back(text);
        break;
    case MESSAGE_BOX_STDERR: put_terminal_line(stderr, text); break;
    case MESSAGE_BOX_SHOW:
        // Once the user asked to leave, no box holds the shutdown up; and
        // without a display the text still reaches someone.
        if (poll_quit_request() || show_x_message_box(text, poll_quit_request) == X_MESSAGE_BOX_FAILED)
            put_terminal_line(stderr, text);
        break;
    }
}

// logged: the text goes to the log at its first showing too, so a repeat
// of its kind is not logged a second time.
static void show_message_of_kind(const char *kind, const char *text, bool logged)
{
    if (!text) text = "";
    if (!kind) kind = text;
    shown_message_total++;
    failure_total++;
    if (count_repeated_message(text)) return;
    logged = logged || logging_every_failure;
    if (logged) write_log_line(text);
    // Standard error keeps no one waiting: an unattended run (the prepare
    // tool's compile) tells every fault it met.
    if (get_message_box_mode() != MESSAGE_BOX_STDERR && is_shown_kind(kind, text, logged)) return;
    told_message_total++;
    show_message_text(text);
}

void show_error_message_of_kind(const char *kind, const char *text) { show_message_of_kind(kind, text, false); }

void show_error_message(const char *text) { show_error_message_of_kind(text, text); }

void show_logged_error_message_of_kind(const char *kind, const char *text) { show_message_of_kind(kind, text, true); }

void show_logged_error_format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_text_list(format, args);
    va_end(args);
    show_message_of_kind(format, text.c_str(), true);
}

void show_error_format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_text_list(format, args);
    va_end(args);
    show_error_message_of_kind(format, text.c_str());
}

void log_error_message(const char *text)
{
    failure_total++;
    log_nothing_lost_message(text);
}

void log_nothing_lost_message(const char *text)
{
    shown_message_total++;
    write_log_line(text ? text : "");
}

void show_error_format_unless_reported(bool reported, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_text_list(format, args);
    va_end(args);
    if (reported) log_error_message(text.c_str());
    else show_error_message_of_kind(format, text.c_str());
}

const std::vector<std::string> &get_recorded_messages() { return recorded_messages; }

const std::vector<std::string> &get_recorded_kind_repeats() { return recorded_kind_repeats; }

void clear_recorded_messages()
{
    recorded_messages.clear();
    recorded_kind_repeats.clear();
    forget_shown_messages();
}

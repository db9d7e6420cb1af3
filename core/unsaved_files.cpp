#include "core/unsaved_files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "core/files.h"
#include "core/log.h"
#include "core/text_helpers.h"

static std::string format_text(const char *format, ...) __attribute__((format(printf, 1, 2)));
static std::string format_text(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_text_list(format, args);
    va_end(args);
    return text;
}

// The folder part of a resolved path; empty for a file of the working folder.
static std::string folder_of(const char *resolved)
{
    const char *slash = strrchr(resolved, '/');
    if (!slash) return "";
    if (slash == resolved) return "/";
    return std::string(resolved, (size_t)(slash - resolved));
}

// 0 when a file can be made in the folder, else why not. Asked as the
// effective user, the one whose writes failed.
static int check_folder_writable(const std::string &folder)
{
    const char *name = folder.empty() ? "." : folder.c_str();
    if (faccessat(AT_FDCWD, name, W_OK | X_OK, AT_EACCESS) == 0) return 0;
    return errno ? errno : EACCES;
}

// The file named and the cause, after the message. folder_error is the
// folder's, or 0 when the cause is the file's own.
static std::string describe_cause(const char *resolved, const std::string &folder, int folder_error, int error)
{
    if (folder_error) {
        if (folder.empty())
            return format_text("'%.300s': the working folder cannot be written (%s), so nothing can be saved there.",
                               resolved, describe_file_error(folder_error));
        return format_text("'%.300s': its folder '%.300s' cannot be written (%s), so nothing can be saved there.",
                           resolved, folder.c_str(), describe_file_error(folder_error));
    }
    // A folder where the file or its temporary file would go.
    const char *why = error == EISDIR ? "a folder is in its way"
                      : error         ? describe_file_error(error)
                                      : "the write failed";
    return format_text("'%.300s' could not be written: %s.", resolved, why);
}

static void tell_unsaved_file(const char *message, const char *path, int error, bool held, const char *kind)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(path, resolved, sizeof resolved);
    std::string folder = folder_of(resolved);
    int folder_error = check_folder_writable(folder);
    std::string cause = describe_cause(resolved, folder, folder_error, error);
    if (held) {
        std::string text = format_text(
            "%.700s It was not written again, but it already holds what would have been written: nothing was lost.",
            cause.c_str());
        log_nothing_lost_message(text.c_str());
        return;
    }
    std::string text = std::string(message) + " " + cause;
    if (!folder_error) {
        show_error_message_of_kind(kind ? kind : message, text.c_str());
        return;
    }
    // One kind for the folder, whatever the file: its first file shows the
    // box, the others go to the log (standard error still hears each).
    show_error_message_of_kind(("unwritable folder " + folder).c_str(), text.c_str());
}

void show_unwritten_file(const char *message, const char *path, const char *kind)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(path, resolved, sizeof resolved);
    if (check_folder_writable(folder_of(resolved)) == 0) show_error_message_of_kind(kind ? kind : message, message);
    else tell_unsaved_file(message, path, 0, false, kind);
}

void show_unwritten_file_format(const char *path, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = format_text_list(format, args);
    va_end(args);
    show_unwritten_file(message.c_str(), path, format);
}

void show_unsaved_file(const char *message, const char *path, int error, const char *kind)
{
    tell_unsaved_file(message, path, error, false, kind);
}

void show_unsaved_file_unless_held(const char *message, const char *path, int error, const void *bytes, size_t size,
                                   const char *kind)
{
    tell_unsaved_file(message, path, error, file_holds_bytes(path, bytes, size), kind);
}

bool file_holds_bytes(const char *path, const void *bytes, size_t size)
{
    FILE *file = open_file(path, "rb");
    if (!file) return false;
    std::string held;
    bool read = read_rest_of_file(file, &held);
    fclose(file);
    return read && held.size() == size && memcmp(held.data(), bytes, size) == 0;
}

#include "core/files.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

static int path_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

static int compare_upper(const char *a, const char *b)
{
    for (;; a++, b++) {
        int ca = toupper((unsigned char)*a), cb = toupper((unsigned char)*b);
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// Finds the entry of folder whose name matches component without regard to
// case; the lowest in upper-cased byte order wins so the choice is stable.
static int find_case_insensitive(const std::string &folder, const std::string &component,
                                 std::string &found)
{
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    int matched = 0;
    while (struct dirent *entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, component.c_str()) != 0) continue;
        if (!matched || compare_upper(entry->d_name, found.c_str()) < 0 ||
            (compare_upper(entry->d_name, found.c_str()) == 0 && strcmp(entry->d_name, found.c_str()) < 0)) {
            found = entry->d_name;
            matched = 1;
        }
    }
    closedir(dir);
    return matched;
}

const char *resolve_file_case(const char *path, char *out, int out_size)
{
    if (out_size <= 0) return out;
    out[0] = '\0';
    if (!path) return out;

    std::string result;
    const char *p = path;
    if (*p == '/') {
        result = "/";
        while (*p == '/') p++;
    }
    int unresolved = 0;
    while (*p) {
        const char *end = p;
        while (*end && *end != '/' && *end != '\\') end++;
        std::string component(p, end - p);
        std::string candidate = result + component;
        if (!component.empty() && component != "." && component != ".." && !unresolved &&
            !path_exists(candidate)) {
            std::string found;
            if (find_case_insensitive(result, component, found))
                candidate = result + found;
            else
                unresolved = 1;  // nothing below a missing folder can exist
        }
        result = candidate;
        p = end;
        if (*p) {
            result += '/';
            while (*p == '/' || *p == '\\') p++;
        }
    }
    snprintf(out, out_size, "%s", result.c_str());
    return out;
}

FILE *open_file(const char *path, const char *mode)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(path, resolved, sizeof resolved);
    if (mode[0] != 'r') return fopen(resolved, mode);
    // Only a regular file is read: a folder would give a size of 2^63, and
    // opening a named pipe waits for a writer that never comes. The check
    // before the open keeps the pipe from blocking; the one after it holds
    // for the file actually opened.
    struct stat st;
    if (stat(resolved, &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    FILE *file = fopen(resolved, mode);
    if (file && (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))) {
        fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

int remove_file(const char *path)
{
    char resolved[RESOLVED_PATH_SIZE];
    return remove(resolve_file_case(path, resolved, sizeof resolved));
}

int file_exists(const char *path)
{
    char resolved[RESOLVED_PATH_SIZE];
    struct stat st;
    return stat(resolve_file_case(path, resolved, sizeof resolved), &st) == 0 && S_ISREG(st.st_mode);
}

int entry_exists(const char *path)
{
    char resolved[RESOLVED_PATH_SIZE];
    struct stat st;
    return stat(resolve_file_case(path, resolved, sizeof resolved), &st) == 0;
}

int folder_exists(const char *path)
{
    char resolved[RESOLVED_PATH_SIZE];
    struct stat st;
    return stat(resolve_file_case(path, resolved, sizeof resolved), &st) == 0 && S_ISDIR(st.st_mode);
}

// The new content goes to a temporary file beside the old one; only a
// complete write replaces it, so a failed save keeps the file it would have
// replaced.
FILE *open_replacement_file(const char *path, ReplacementFile *replacement)
{
    resolve_file_case(path, replacement->final_path, sizeof replacement->final_path);
    snprintf(replacement->temp_path, sizeof replacement->temp_path, "%.1000s.new", replacement->final_path);
    replacement->file = fopen(replacement->temp_path, "wb");
    return replacement->file;
}

int commit_replacement_file(ReplacementFile *replacement)
{
    if (!replacement->file) return 0;
    bool written = !ferror(replacement->file);
    written = fclose(replacement->file) == 0 && written;
    replacement->file = nullptr;
    if (written && rename(replacement->temp_path, replacement->final_path) == 0) return 1;
    remove(replacement->temp_path);
    return 0;
}

bool read_rest_of_file(FILE *file, std::string *bytes)
{
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
    return ferror(file) == 0;
}

int read_line_part(FILE *file, char *line, int size, bool *line_ended)
{
    *line_ended = false;
    if (size <= 0) return -1;
    // As fgets reads, but the count tells a NUL byte of the line from the
    // end of what was read: measured with strlen, a NUL would look like a
    // line cut short, and its rest would swallow the next line.
    int length = 0;
    int c = EOF;
    while (length < size - 1 && (c = getc(file)) != EOF) {
        line[length++] = (char)c;
        if (c == '\n') break;
    }
    line[length] = '\0';
    if (length == 0 && c == EOF) return -1;
    *line_ended = c == '\n' || c == EOF;
    // A buffer filled right before the line end: the line end is what
    // comes next, and nothing of the line is left.
    if (!*line_ended) {
        int next = getc(file);
        if (next == EOF || next == '\n')
            *line_ended = true;
        else
            ungetc(next, file);
    }
    return length;
}

bool read_file_line(FILE *file, char *line, int size)
{
    bool ended;
    int length = read_line_part(file, line, size, &ended);
    if (length < 0) return false;
    if (!ended) {
        int c;
        while ((c = getc(file)) != EOF && c != '\n') {
        }
    }
    // The line ends at its first NUL byte, as a C text does; the line end
    // itself and a carriage return before it are dropped.
    size_t text_length = strlen(line);
    while (text_length > 0 && (line[text_length - 1] == '\n' || line[text_length - 1] == '\r'))
        line[--text_length] = 0;
    return true;
}

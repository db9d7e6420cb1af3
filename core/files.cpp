#include "core/files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/datafiles.h"
#include "core/log.h"
#include "core/text_helpers.h"

static int path_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

static int compare_upper(const char *a, const char *b)
{
    for (;; a++, b++) {
        int ca = (unsigned char)upper_char(*a), cb = (unsigned char)upper_char(*b);
        if (ca != cb || ca == 0) return ca - cb;
    }
}

// Finds the entry of folder whose name matches component without regard to
// case; the lowest in upper-cased byte order wins so the choice is stable.
static int find_case_insensitive(const std::string &folder, const std::string &component, std::string &found)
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

static const char *resolve_on_disk(const char *path, char *out, int out_size)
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
        if (!component.empty() && component != "." && component != ".." && !unresolved && !path_exists(candidate)) {
            std::string found;
            if (find_case_insensitive(result, component, found)) candidate = result + found;
            else unresolved = 1;  // nothing below a missing folder can exist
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

// --- the output set ----------------------------------------------------------------

struct StagedFile {
    std::string final_path;
    std::string staged_path;
};
static bool output_set_open = false;
static std::string output_set_folder;
static std::vector<StagedFile> staged_files;
static bool output_set_whole = true;
// The files of the set that could not be written, by their final names.
static std::vector<std::string> unwritten_files;

static void note_unwritten_file(const std::string &final_path)
{
    output_set_whole = false;
    for (const std::string &name : unwritten_files)
        if (strcasecmp(name.c_str(), final_path.c_str()) == 0) return;
    unwritten_files.push_back(final_path);
}

static int find_staged_file(const char *final_path)
{
    for (size_t i = 0; i < staged_files.size(); i++)
        if (strcasecmp(staged_files[i].final_path.c_str(), final_path) == 0) return (int)i;
    return -1;
}

static bool is_in_output_set_folder(const char *resolved)
{
    if (!output_set_open) return false;
    const char *slash = strrchr(resolved, '/');
    std::string folder = slash ? std::string(resolved, slash - resolved) : std::string();
    return slash && slash[1] != '\0' && strcasecmp(folder.c_str(), output_set_folder.c_str()) == 0;
}

static bool is_regular_or_absent(const char *path)
{
    struct stat st;
    return stat(path, &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}

// The staged name of a file of the set's folder, entered in the set when it
// is new to it; "" when the name holds something other than a file, which
// no staged file could replace.
static std::string staged_name(const char *resolved)
{
    int found = find_staged_file(resolved);
    if (found >= 0) return staged_files[found].staged_path;
    if (!is_regular_or_absent(resolved)) {
        errno = EISDIR;
        return "";
    }
    StagedFile file;
    file.final_path = resolved;
    file.staged_path = std::string(resolved) + STAGED_SUFFIX;
    // A staged file left by a stopped run is not part of this set.
    remove(file.staged_path.c_str());
    staged_files.push_back(file);
    return file.staged_path;
}

static FILE *open_exact_for_reading(const char *path, const char *mode);
static FILE *open_exact_for_writing(const char *path, const char *mode);

static bool copy_whole_file(const char *from, const char *to)
{
    FILE *in = open_exact_for_reading(from, "rb");
    if (!in) return errno == ENOENT;  // nothing to copy: the copy is empty
    FILE *out = create_temporary_file(to);
    bool ok = out != nullptr;
    char chunk[65536];
    size_t got;
    while (ok && (got = fread(chunk, 1, sizeof chunk, in)) > 0) ok = fwrite(chunk, 1, got, out) == got;
    ok = ok && !ferror(in);
    fclose(in);
    if (out && fclose(out) != 0) ok = false;
    if (!ok) remove(to);
    return ok;
}

std::string name_file_as_on_disk(const char *path)
{
    char resolved[RESOLVED_PATH_SIZE];
    return resolve_on_disk(path, resolved, sizeof resolved);
}

std::string name_project_file_as_on_disk(const char *relative)
{
    std::string folder = name_file_as_on_disk(make_project_path(""));
    std::string file = name_file_as_on_disk(make_project_path(relative));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (file.compare(0, folder.size(), folder) == 0) return file.substr(folder.size());
    return file;
}

const char *resolve_file_case(const char *path, char *out, int out_size)
{
    resolve_on_disk(path, out, out_size);
    if (output_set_open && out_size > 0) {
        int found = find_staged_file(out);
        if (found >= 0) snprintf(out, out_size, "%s", staged_files[found].staged_path.c_str());
    }
    return out;
}

void open_output_set(const char *folder)
{
    char resolved[RESOLVED_PATH_SIZE];
    output_set_folder = resolve_on_disk(folder, resolved, sizeof resolved);
    while (output_set_folder.size() > 1 && output_set_folder.back() == '/') output_set_folder.pop_back();
    staged_files.clear();
    unwritten_files.clear();
    output_set_whole = true;
    output_set_open = true;
}

bool is_output_set_open() { return output_set_open; }

bool stage_output_file(const char *path)
{
    if (!output_set_open) return true;
    char resolved[RESOLVED_PATH_SIZE];
    resolve_on_disk(path, resolved, sizeof resolved);
    if (!is_in_output_set_folder(resolved)) return true;
    if (find_staged_file(resolved) >= 0) return true;
    std::string staged = staged_name(resolved);
    if (staged.empty()) {
        note_unwritten_file(resolved);
        return false;
    }
    // The staged file starts as the present one; its replacements are
    // renamed onto it, never written into it, so a link serves.
    if (link(resolved, staged.c_str()) == 0 || errno == ENOENT) return true;
    if (copy_whole_file(resolved, staged.c_str())) return true;
    note_unwritten_file(resolved);
    return false;
}

bool is_output_set_whole() { return output_set_whole; }
int count_unwritten_files() { return (int)unwritten_files.size(); }
const char *get_first_unwritten_file() { return unwritten_files.empty() ? "" : unwritten_files[0].c_str(); }
int count_output_set_files() { return (int)staged_files.size(); }
const char *get_output_set_final_path(int index) { return staged_files[index].final_path.c_str(); }
const char *get_output_set_staged_path(int index) { return staged_files[index].staged_path.c_str(); }

bool put_staged_file_in_place(const char *final_path, const char *staged_path)
{
    struct stat st;
    if (stat(staged_path, &st) != 0) return remove(final_path) == 0 || errno == ENOENT;
    if (rename(staged_path, final_path) != 0) return false;
    // A staged link to the unchanged file itself is not moved by the rename.
    if (stat(staged_path, &st) == 0) remove(staged_path);
    return true;
}

bool write_output_set_mark(const char *mark_path)
{
    std::string temporary = std::string(mark_path) + ".new";
    FILE *mark = create_temporary_file(temporary.c_str());
    if (!mark) return false;
    for (const StagedFile &file : staged_files) {
        struct stat st;
        fprintf(mark, "%c %s\n", stat(file.staged_path.c_str(), &st) == 0 ? 'R' : 'D', file.final_path.c_str());
    }
    bool written = !ferror(mark);
    written = fflush(mark) == 0 && fsync(fileno(mark)) == 0 && written;
    written = fclose(mark) == 0 && written;
    if (written && rename(temporary.c_str(), mark_path) == 0) return true;
    remove(temporary.c_str());
    return false;
}

// A name of a mark is a file directly in the folder; anything else is not
// the set's to touch.
static bool is_name_in_folder(const std::string &path, const std::string &folder)
{
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/')
        return false;
    std::string name = path.substr(folder.size() + 1);
    return name.find('/') == std::string::npos && name != "." && name != "..";
}

bool finish_marked_output_set(const char *mark_path, const char *folder)
{
    FILE *mark = open_exact_for_reading(mark_path, "r");
    if (!mark) return errno == ENOENT;
    bool ok = true;
    char line[RESOLVED_PATH_SIZE + 8];
    while (read_file_line(mark, line, sizeof line)) {
        if ((line[0] != 'R' && line[0] != 'D') || line[1] != ' ') continue;
        std::string final_path = line + 2;
        if (!is_name_in_folder(final_path, folder) || final_path == mark_path) continue;
        std::string staged = final_path + STAGED_SUFFIX;
        struct stat st;
        if (line[0] == 'R' && stat(staged.c_str(), &st) == 0)
            ok = put_staged_file_in_place(final_path.c_str(), staged.c_str()) && ok;
        else if (line[0] == 'D' && remove(final_path.c_str()) != 0 && errno != ENOENT) ok = false;
    }
    fclose(mark);
    return ok && remove(mark_path) == 0;
}

bool finish_output_set()
{
    bool ok = true;
    for (size_t i = 0; i < staged_files.size(); i++) {
        if (!put_staged_file_in_place(staged_files[i].final_path.c_str(), staged_files[i].staged_path.c_str()))
            ok = false;
    }
    close_output_set();
    return ok;
}

void drop_output_set()
{
    for (const StagedFile &file : staged_files) remove(file.staged_path.c_str());
    close_output_set();
}

void close_output_set()
{
    output_set_open = false;
    staged_files.clear();
    output_set_folder.clear();
}

// A write or an append to a file of the set's folder goes to its staged
// name; an append starts from the present content.
static FILE *open_staged_for_writing(const char *resolved, const char *mode)
{
    bool new_to_set = find_staged_file(resolved) < 0;
    std::string staged = staged_name(resolved);
    if (staged.empty()) {
        note_unwritten_file(resolved);
        return nullptr;
    }
    bool appends = mode[0] == 'a' || strchr(mode, '+') != nullptr;
    if (new_to_set && appends && !copy_whole_file(resolved, staged.c_str())) {
        note_unwritten_file(resolved);
        return nullptr;
    }
    // A staged file may still be a second name of the file in place
    // (stage_output_file): one written anew is made afresh instead.
    FILE *file = appends ? open_exact_for_writing(staged.c_str(), mode) : create_temporary_file(staged.c_str());
    if (!file) note_unwritten_file(resolved);
    return file;
}

static int kind_error(mode_t mode) { return S_ISDIR(mode) ? EISDIR : NOT_REGULAR_FILE_ERROR; }

// A descriptor opened without waiting (O_NONBLOCK) becomes the file, its
// reads and writes waiting again, when what it opened is allowed; else it
// is closed and errno is the refusal.
static FILE *take_opened_file(int descriptor, const char *mode, bool allowed, int refusal)
{
    if (!allowed) {
        close(descriptor);
        errno = refusal;
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    FILE *file = fdopen(descriptor, mode);
    if (!file) close(descriptor);
    return file;
}

// Only a regular file is read: a folder would give a size of 2^63, and
// opening a named pipe waits for a writer that never comes. The check
// before the open refuses what is there without opening it; the open
// itself does not wait (a pipe put there in between), and the check after
// it holds for the file actually opened.
static FILE *open_exact_for_reading(const char *path, const char *mode)
{
    struct stat st = {};
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = kind_error(st.st_mode);
        return nullptr;
    }
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    bool regular = fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode);
    return take_opened_file(descriptor, mode, regular, kind_error(st.st_mode));
}

// A write never blocks and never goes through a link: the open does not
// wait (O_NONBLOCK: a pipe without a reader fails, one with a reader is
// refused by the check after it), and a link at the name is refused
// (O_NOFOLLOW), except one to a character device, which a user makes to
// silence a file. What is opened is then a regular file or such a device.
static FILE *open_exact_for_writing(const char *path, const char *mode)
{
    int flags = strchr(mode, '+') ? O_RDWR : O_WRONLY;
    if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
    if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
    struct stat st = {};
    bool through_link = lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
    if (through_link && (stat(path, &st) != 0 || !S_ISCHR(st.st_mode))) {
        errno = LINK_REFUSED_ERROR;
        return nullptr;
    }
    int descriptor = open(path, flags | O_NONBLOCK | O_CLOEXEC | (through_link ? 0 : O_NOFOLLOW), 0666);
    if (descriptor < 0) {
        if (errno == ENXIO) errno = NOT_REGULAR_FILE_ERROR;  // a pipe with no reader
        return nullptr;
    }
    bool allowed = fstat(descriptor, &st) == 0 &&
                   (through_link ? S_ISCHR(st.st_mode) : S_ISREG(st.st_mode) || S_ISCHR(st.st_mode));
    return take_opened_file(descriptor, mode, allowed, through_link ? LINK_REFUSED_ERROR : kind_error(st.st_mode));
}

FILE *create_temporary_file(const char *path)
{
    // Whatever the name holds is this program's own leftover or was put
    // there by someone else: either goes (a link, never its target), so
    // that the file made is new. A folder is nobody's to remove.
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    if (unlink(path) != 0 && errno != ENOENT) return nullptr;
    // Whatever is put at the name after the removal makes the open fail
    // instead of being followed or written into.
    int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    FILE *file = fdopen(descriptor, "wb");
    if (!file) {
        int error = errno;
        close(descriptor);
        unlink(path);
        errno = error;
    }
    return file;
}

FILE *open_file(const char *path, const char *mode)
{
    char resolved[RESOLVED_PATH_SIZE];
    if (mode[0] != 'r' || strchr(mode, '+')) {
        resolve_on_disk(path, resolved, sizeof resolved);
        if (is_in_output_set_folder(resolved)) return open_staged_for_writing(resolved, mode);
        resolve_file_case(path, resolved, sizeof resolved);
        return open_exact_for_writing(resolved, mode);
    }
    return open_exact_for_reading(resolve_file_case(path, resolved, sizeof resolved), mode);
}

const char *describe_file_error(int error)
{
    switch (error) {
    case ENOENT: return "not found";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a folder";
    case NOT_REGULAR_FILE_ERROR: return "is not a regular file";
    case EMPTY_FILE_ERROR: return "is empty";
    case LINK_REFUSED_ERROR: return "is a symbolic link";
    default: return strerror(error);
    }
}

int check_file_opens(const char *path)
{
    FILE *file = open_file(path, "rb");
    if (!file) return errno ? errno : ENOENT;
    fclose(file);
    return 0;
}

int check_file_readable(const char *path, bool empty_is_fault)
{
    FILE *file = open_file(path, "rb");
    if (!file) return errno ? errno : ENOENT;
    // Read whole, as the readers and the packer read it: a read error
    // shows only then.
    char chunk[65536];
    size_t got, total = 0;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) total += got;
    int error = ferror(file) ? (errno ? errno : EIO) : 0;
    fclose(file);
    if (!error && empty_is_fault && total == 0) error = EMPTY_FILE_ERROR;
    return error;
}

void show_unreadable_file(const char *path, int error)
{
    // Named as it is spelt on disk, which may differ in case from the name
    // it was asked by.
    char resolved[RESOLVED_PATH_SIZE];
    show_error_format("'%.300s' cannot be read: %s.", resolve_on_disk(path, resolved, sizeof resolved),
                      describe_file_error(error));
}

int remove_file(const char *path)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_on_disk(path, resolved, sizeof resolved);
    if (is_in_output_set_folder(resolved)) {
        // The removal is staged: the staged name stands for the file gone.
        std::string staged = staged_name(resolved);
        if (staged.empty()) return -1;
        remove(staged.c_str());
        return 0;
    }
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

static int replacement_error = 0;

int get_replacement_error() { return replacement_error; }

// Kept before anything else can change errno.
static void note_replacement_error() { replacement_error = errno ? errno : EIO; }

// The new content goes to a temporary file beside the old one; only a
// complete write replaces it, so a failed save keeps the file it would have
// replaced.
FILE *open_replacement_file(const char *path, ReplacementFile *replacement)
{
    resolve_on_disk(path, replacement->final_path, sizeof replacement->final_path);
    replacement->staged = is_in_output_set_folder(replacement->final_path);
    replacement->file = nullptr;
    if (replacement->staged) {
        std::string staged = staged_name(replacement->final_path);
        if (staged.empty()) {
            replacement_error = EIO;
            note_unwritten_file(replacement->final_path);
            return nullptr;
        }
        snprintf(replacement->temp_path, sizeof replacement->temp_path, "%s", staged.c_str());
    } else {
        snprintf(replacement->temp_path, sizeof replacement->temp_path, "%.1000s.new", replacement->final_path);
    }
    errno = 0;
    replacement->file = create_temporary_file(replacement->temp_path);
    if (!replacement->file) note_replacement_error();
    if (!replacement->file && replacement->staged) note_unwritten_file(replacement->final_path);
    return replacement->file;
}

FILE *open_appending_replacement_file(const char *path, ReplacementFile *replacement)
{
    char current[RESOLVED_PATH_SIZE];
    resolve_file_case(path, current, sizeof current);
    std::string bytes;
    FILE *old = open_exact_for_reading(current, "rb");
    bool ok = old ? read_rest_of_file(old, &bytes) : errno == ENOENT;
    if (!ok) note_replacement_error();
    if (old) fclose(old);
    // An old file that cannot be read is not replaced by a copy without it.
    if (!ok || !open_replacement_file(path, replacement)) return nullptr;
    if (fwrite(bytes.data(), 1, bytes.size(), replacement->file) != bytes.size()) {
        note_replacement_error();
        abandon_replacement_file(replacement);
        return nullptr;
    }
    return replacement->file;
}

int commit_replacement_file(ReplacementFile *replacement)
{
    if (!replacement->file) return 0;
    // A write that failed on the way left its errno, which the close keeps
    // unless it fails itself.
    bool written = !ferror(replacement->file);
    if (!written) note_replacement_error();
    errno = 0;
    if (fclose(replacement->file) != 0) {
        if (written) note_replacement_error();
        written = false;
    }
    replacement->file = nullptr;
    // A staged file is put in place with its set, later.
    if (written && replacement->staged) return 1;
    if (written && rename(replacement->temp_path, replacement->final_path) == 0) return 1;
    if (written) note_replacement_error();
    abandon_replacement_file(replacement);
    return 0;
}

bool save_file_replacing(const char *path, const void *bytes, size_t size)
{
    ReplacementFile replacement;
    if (!open_replacement_file(path, &replacement)) return false;
    if (fwrite(bytes, 1, size, replacement.file) != size) {
        note_replacement_error();
        abandon_replacement_file(&replacement);
        return false;
    }
    return commit_replacement_file(&replacement) == 1;
}

bool save_file_replacing_outside_set(const char *path, const void *bytes, size_t size)
{
    bool was_open = output_set_open;
    output_set_open = false;
    bool saved = save_file_replacing(path, bytes, size);
    output_set_open = was_open;
    return saved;
}

void abandon_replacement_file(ReplacementFile *replacement)
{
    if (replacement->file) fclose(replacement->file);
    replacement->file = nullptr;
    remove(replacement->temp_path);
    if (!replacement->staged) return;
    // The set is unfinished, and the name stands for the earlier file again.
    note_unwritten_file(replacement->final_path);
    int found = find_staged_file(replacement->final_path);
    if (found >= 0) staged_files.erase(staged_files.begin() + found);
}

void skip_byte_order_mark(FILE *file)
{
    if (!file) return;
    long start = ftell(file);
    int c = getc(file);
    if (c != (unsigned char)BYTE_ORDER_MARK[0]) {
        if (c != EOF) ungetc(c, file);
        return;
    }
    if (getc(file) == (unsigned char)BYTE_ORDER_MARK[1] && getc(file) == (unsigned char)BYTE_ORDER_MARK[2]) return;
    // Readers open regular files only, which seek.
    clearerr(file);
    if (start >= 0) fseek(file, start, SEEK_SET);
}

bool read_rest_of_file(FILE *file, std::string *bytes)
{
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
    return ferror(file) == 0;
}

bool copy_file_replacing(const char *from, const char *to)
{
    FILE *in = open_file(from, "rb");
    if (!in) return false;
    std::string bytes;
    bool ok = read_rest_of_file(in, &bytes);
    fclose(in);
    ReplacementFile replacement;
    if (!ok || !open_replacement_file(to, &replacement)) return false;
    fwrite(bytes.data(), 1, bytes.size(), replacement.file);
    return commit_replacement_file(&replacement) == 1;
}

bool read_file_line(FILE *file, char *line, int size)
{
    TextSource source = {file, nullptr};
    if (!read_source_line(&source, line, size, nullptr, nullptr)) return false;
    // The line ends at its first NUL byte, as a C text does; a carriage
    // return before its line end is dropped.
    size_t text_length = strlen(line);
    while (text_length > 0 && line[text_length - 1] == '\r') line[--text_length] = 0;
    return true;
}

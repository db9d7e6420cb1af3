#include "core/datafiles.h"

#include <allegro.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/log.h"

DATAFILE *sfx_datafile = nullptr;
DATAFILE *gfx_datafile = nullptr;
DATAFILE *stream_datafile = nullptr;

// What a run goes without when a datafile of the project folder is not read.
struct DatafileUse {
    const char *file_name;
    const char *contents;
};
static const DatafileUse DATAFILE_USES[] = {
    {"sfx.dat", "its sound effects"},
    {"gfx.dat", "its sprites"},
    {"stream.dat", "its streamed sounds"},
    {"data.dat", "its project settings, global parameters and texts"},
    {"paths.dat", "its paths"},
};

// The datafiles of this run already reported as not loaded, by their paths:
// another project folder's file of the same name is another file.
static std::vector<std::string> reported_datafiles;

static std::string datafile_path(const char *file_name)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(make_project_path(file_name), resolved, sizeof resolved);
    return resolved;
}

bool is_reported_datafile(const char *file_name)
{
    std::string path = datafile_path(file_name);
    for (const std::string &reported : reported_datafiles)
        if (reported == path) return true;
    return false;
}

// The datafiles found whole in this run, by path, size and time of change:
// a datafile's texts are opened one by one, and each walk reads all of it.
static std::vector<std::string> whole_datafiles;

void forget_reported_datafiles()
{
    reported_datafiles.clear();
    whole_datafiles.clear();
}

// One box names the file and what the run goes without; every later reader
// of the file that finds nothing in it has been answered by it. Each file is
// a kind of its own: a second damaged datafile has its own box.
// check is a DatafileCheck, or -1 for a file that could not be opened at
// all, with its error.
static void report_unread_datafile(const char *file_name, const char *resolved, int check, const char *kind,
                                   int error = 0)
{
    const char *contents = "what it holds";
    for (const DatafileUse &use : DATAFILE_USES)
        if (strcasecmp(use.file_name, file_name) == 0) contents = use.contents;
    if (!is_reported_datafile(file_name)) reported_datafiles.push_back(datafile_path(file_name));
    std::string text = std::string("The datafile '") + resolved + "' ";
    if (check < 0) text += std::string("cannot be read (") + describe_file_error(error) + "): it is not ";
    else if (check == DATAFILE_UNREAD_KIND)
        text += std::string("holds an object of a kind the program does not read ('") + kind + "'): it is not ";
    else text += "is damaged or cut short: it is not ";
    text += std::string("loaded, and the run goes without ") + contents + ".";
    show_error_message(text.c_str());
}

// Whether the datafile at the resolved path can be opened: true when it
// can; false, silently, when it is missing, and with its box when it is
// there but cannot be read (a folder, a pipe, no permission).
static bool is_readable_datafile(const char *file_name, const char *resolved)
{
    int error = check_file_opens(resolved);
    if (error == 0) return true;
    if (error != ENOENT && !is_reported_datafile(file_name)) report_unread_datafile(file_name, resolved, -1, "", error);
    return false;
}

static DATAFILE *load_project_datafile(const char *file_name)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(make_project_path(file_name), resolved, sizeof resolved);
    if (!is_readable_datafile(file_name, resolved)) return nullptr;
    char kind[5];
    int check = check_datafile(resolved, kind);
    DATAFILE *datafile = check == DATAFILE_FIT ? load_datafile(resolved) : nullptr;
    if (datafile == nullptr) report_unread_datafile(file_name, resolved, check, kind);
    return datafile;
}

void load_media_datafiles()
{
    sfx_datafile = load_project_datafile("sfx.dat");
    gfx_datafile = load_project_datafile("gfx.dat");
    stream_datafile = load_project_datafile("stream.dat");
}

void unload_datafiles()
{
    DATAFILE **all[] = {&sfx_datafile, &gfx_datafile, &stream_datafile};
    for (DATAFILE **datafile : all) {
        if (*datafile) unload_datafile(*datafile);
        *datafile = nullptr;
    }
}

void *find_named_object(DATAFILE *datafile, const char *object_name, int *size)
{
    if (size) *size = 0;
    if (!datafile || !object_name) return nullptr;
    // The loose files these objects stand for are found regardless of case,
    // so their objects are too (whatever Allegro's own lookup would do).
    for (DATAFILE *object = datafile; object->type != DAT_END; object++) {
        const char *name = get_datafile_property(object, DAT_NAME);
        if (name && strcasecmp(name, object_name) == 0) {
            if (size) *size = (int)object->size;
            return object->dat;
        }
    }
    return nullptr;
}

void *find_sound_object(const char *object_name, int *size)
{
    return find_named_object(sfx_datafile, object_name, size);
}

void *find_stream_object(const char *object_name, int *size)
{
    return find_named_object(stream_datafile, object_name, size);
}

bool open_loose_text(TextSource *source, const char *path)
{
    source->file = open_file(path, "r");
    source->pack = nullptr;
    skip_byte_order_mark(source->file);
    return source->file != nullptr;
}

static bool is_known_whole(const char *path)
{
    struct stat info;
    if (stat(path, &info) != 0) return false;
    std::string key = std::string(path) + '\n' + std::to_string((long long)info.st_size) + '\n' +
                      std::to_string((long long)info.st_mtim.tv_sec) + '.' +
                      std::to_string((long long)info.st_mtim.tv_nsec);
    for (const std::string &known : whole_datafiles)
        if (known == key) return true;
    if (!is_whole_datafile(path)) return false;
    if (whole_datafiles.size() < 64) whole_datafiles.push_back(key);
    return true;
}

// True when the object's start is ready to be read: the byte order mark
// read away (as skip_byte_order_mark does for a loose file), or a first
// byte that is none put back; false when more than one byte was taken.
static bool skip_packed_byte_order_mark(PACKFILE *pack)
{
    int c = pack_getc(pack);
    if (c != (unsigned char)BYTE_ORDER_MARK[0]) {
        if (c != EOF) pack_ungetc(c, pack);
        return true;
    }
    return pack_getc(pack) == (unsigned char)BYTE_ORDER_MARK[1] && pack_getc(pack) == (unsigned char)BYTE_ORDER_MARK[2];
}

bool open_packed_text(TextSource *source, const char *datafile_name, const char *object_name)
{
    source->file = nullptr;
    source->pack = nullptr;
    // Allegro's packed files crash before the library is installed (a tool
    // or test run without the platform): there is no datafile to read then.
    if (!system_driver) return false;
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(make_project_path(datafile_name), resolved, sizeof resolved);
    // Allegro finds an object by walking the objects before it, and takes a
    // cut one for as much of it as is there: a damaged file is not read.
    if (is_reported_datafile(datafile_name)) return false;
    // pack_fopen would read a missing datafile's name as a plain file name.
    if (!is_readable_datafile(datafile_name, resolved)) return false;
    if (!is_known_whole(resolved)) {
        report_unread_datafile(datafile_name, resolved, DATAFILE_DAMAGED, "");
        return false;
    }
    std::string name = std::string(resolved) + "#" + object_name;
    std::vector<char> fixed(name.begin(), name.end());
    fixed.push_back('\0');
    fix_filename_slashes(fixed.data());
    source->pack = pack_fopen(fixed.data(), F_READ);
    if (source->pack && !skip_packed_byte_order_mark(source->pack)) {
        // A packed file goes forward only: its start is read again.
        pack_fclose(source->pack);
        source->pack = pack_fopen(fixed.data(), F_READ);
    }
    return source->pack != nullptr;
}

int read_source_char(TextSource *source)
{
    // A source is its reader's own: the stream's lock, taken for every
    // character, was most of the time a short file took to read.
    if (source->file) return getc_unlocked(source->file);
    if (source->pack) return pack_getc(source->pack);
    return EOF;
}

// The bytes of a line up to its line feed, the buffer's end or the text's
// end, through get; c is left at the last byte read.
template <typename Get> static int read_line_bytes(Get get, char *buffer, int room, int *c)
{
    int length = 0;
    while (length < room && (*c = get()) != EOF && *c != '\n') buffer[length++] = (char)*c;
    return length;
}

int read_source_line_part(TextSource *source, char *buffer, int size, bool *ended)
{
    *ended = false;
    // The source's kind is settled once a part, not once a byte: a wide
    // map's plane line is read in many parts of a thousand bytes.
    int c = 0;  // no byte read yet
    int length = 0;
    int room = size > 1 ? size - 1 : 0;
    if (source->file) {
        FILE *file = source->file;
        length = read_line_bytes([file] { return getc_unlocked(file); }, buffer, room, &c);
    } else if (source->pack) {
        PACKFILE *pack = source->pack;
        length = read_line_bytes([pack] { return pack_getc(pack); }, buffer, room, &c);
    } else {
        c = EOF;
    }
    if (size > 0) buffer[length] = '\0';
    if (length == 0 && c == EOF) return -1;
    *ended = c == '\n' || c == EOF;
    // A buffer filled right before the line end: the line end is what
    // comes next, and nothing of the line is left. A buffer with no room
    // for a byte is filled at once: the text's end is known only here.
    if (!*ended) {
        int next = read_source_char(source);
        if (next == EOF && length == 0) return -1;
        if (next == EOF || next == '\n') *ended = true;
        else if (source->file) ungetc(next, source->file);
        else pack_ungetc(next, source->pack);
    }
    return length;
}

// Reads away the rest of a line that its first part did not end: *more
// when it held more than a carriage return (the line end of a CRLF line
// whose text filled the buffer), *text when a byte of it is text by the
// NUL rule.
static void read_rest_of_line(TextSource *source, bool *more, bool *text)
{
    int c = read_source_char(source);
    if (c == '\r') c = read_source_char(source);
    for (; c != EOF && c != '\n'; c = read_source_char(source)) {
        *more = true;
        *text = *text || is_text_behind_nul(c);
    }
}

// Whether the bytes of a part behind its first NUL (at text_length) hold text.
static bool holds_text_behind_nul(const char *part, size_t text_length, int length)
{
    for (size_t n = text_length; n < (size_t)length; n++)
        if (is_text_behind_nul(part[n])) return true;
    return false;
}

bool end_line_at_nul(TextSource *source, const char *part, int length, bool *ended)
{
    // A part of a byte or more ends with the NUL the part's reader put there.
    size_t text_length = length > 0 ? strlen(part) : 0;
    if (text_length == (size_t)length) return false;
    bool lost = holds_text_behind_nul(part, text_length, length);
    bool more = false;
    if (!*ended) read_rest_of_line(source, &more, &lost);
    *ended = true;
    return lost;
}

bool read_source_line(TextSource *source, char *buffer, int size, bool *was_cut, bool *nul_cut)
{
    if (was_cut) *was_cut = false;
    if (nul_cut) *nul_cut = false;
    bool ended;
    int length = read_source_line_part(source, buffer, size, &ended);
    if (length < 0) {
        if (size > 0) buffer[0] = '\0';
        return false;
    }
    // A line longer than the buffer keeps its start; the rest is read away
    // so that it cannot be taken for the next line. A carriage return alone
    // there is no cut: a CRLF line whose text filled the buffer lost nothing.
    // Its length is judged on its bytes, a NUL among them or not, and what a
    // NUL cut is judged by the NUL rule on all the bytes behind it.
    size_t text_length = length > 0 ? strlen(buffer) : 0;
    bool behind_nul = text_length < (size_t)length;
    bool lost = behind_nul && holds_text_behind_nul(buffer, text_length, length);
    if (!ended) {
        bool more = false, text = false;
        read_rest_of_line(source, &more, &text);
        if (was_cut) *was_cut = more;
        lost = lost || (behind_nul && text);
    }
    if (nul_cut) *nul_cut = lost;
    return true;
}

bool read_text_line(TextSource *source, char *buffer, int size, bool *was_cut)
{
    return read_source_line(source, buffer, size, was_cut, nullptr);
}

void close_text(TextSource *source)
{
    if (source->file) fclose(source->file);
    if (source->pack) pack_fclose(source->pack);
    source->file = nullptr;
    source->pack = nullptr;
}

// The data-compile batch file: packs the project's loose files into its
// datafiles with Allegro's dat tool at the end of a run.
//
// The file is a POSIX shell script run with sh. Every name in it is
// single-quoted, so names such as "NAME[ARB].BMP" or names with blanks reach
// dat unchanged and no file name can run a command. The datafiles are built
// under new names and replace the old ones only when every dat run
// succeeded, so a failed or missing dat leaves the project's datafiles as
// they were.
#include <allegro.h>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/image_files.h"
#include "core/log.h"
#include "core/project_lock.h"
#include "core/run_flags.h"
#include "core/stop_points.h"
#include "core/terminal_text.h"
#include "core/word_lists.h"

static const char *NEW_SUFFIX = ".new";
// Datafiles the run rebuilds from nothing; "paths.dat" is added to instead.
static const char *REBUILT_STEMS[] = {"data", "gfx", "sfx", "stream", "music"};

// Files the batch would have added but that do not exist; reported once.
static int missing_file_count = 0;
// The dat lines of the last batch, and whether their tool's own lines are
// kept back unless the packing fails.
static int packed_file_count = 0;
static bool packer_lines_shown = true;
static std::string first_missing_file;

static std::string quote_for_shell(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// A project path with its case resolved against the disk; a leading '-'
// could be read as an option of dat.
static std::string project_file(const std::string &relative)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(make_project_path(relative.c_str()), resolved, sizeof resolved);
    std::string path = resolved;
    if (!path.empty() && path[0] == '-') path = "./" + path;
    return path;
}

static std::string datafile_path(const char *stem) { return project_file(std::string(stem) + ".dat"); }

static std::string new_datafile_path(const char *stem) { return datafile_path(stem) + NEW_SUFFIX; }

// A dat whose save fails (a full disk) leaves the datafile it was adding to
// under this name, its extension replaced.
static std::string dat_backup_path(const char *stem)
{
    std::string path = new_datafile_path(stem);
    return path.substr(0, path.size() - strlen(NEW_SUFFIX)) + ".bak";
}

// Images are packed from copies made by our own image readers: dat reads
// files with Allegro's readers, which refuse the newer BMP headers, can be
// led outside the image by damaged compressed data, and keep an 8-bit
// image without its palette. Each copy is the image's true colours at 24
// bits, in its own format under its own name (so the object keeps the loose
// file's name), grabbed at 32 bits per pixel: the packed configuration then
// gets the pixels the source configuration reads.
static std::string staging_folder;
static std::vector<std::string> staged_paths;
static int refused_image_count = 0;
static std::string first_refused_image;

static int copy_failed_count = 0;
static std::string first_copy_failed;

// The first fault of the pack folder itself (its making, or a folder or
// file made in it), by its errno, 0 for none. Once the folder has failed,
// every later copy would fail for the same cause: it is said once, for the
// folder, and no image is taken for unreadable because of it.
static int pack_folder_error = 0;
// The folder as its message names it: the one made, or the one that could
// not be made.
static std::string pack_folder_path;
static bool pack_folder_made = false;

static const char *DEFAULT_PACK_FOLDER_PARENT = "/tmp";
static std::string pack_folder_parent = DEFAULT_PACK_FOLDER_PARENT;

void set_pack_folder_parent(const char *folder) { pack_folder_parent = folder ? folder : DEFAULT_PACK_FOLDER_PARENT; }

// One name per working folder and project, and a folder of that name and a
// process id for each prepare, so that two prepares never share one and the
// next prepare finds the folder of one that was stopped.
void get_pack_folder_stem(char *out, int size)
{
    char working[RESOLVED_PATH_SIZE];
    if (!getcwd(working, sizeof working)) working[0] = '\0';
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (const char *text : {(const char *)working, "/", (const char *)project_name})
        for (const char *c = text; *c; c++) hash = (hash ^ (unsigned char)*c) * 1099511628211ull;
    snprintf(out, size, "%s/arcade_pack_%u_%016llx", pack_folder_parent.c_str(), (unsigned)getuid(),
             (unsigned long long)hash);
}

void get_pack_folder_name(char *out, int size)
{
    char stem[RESOLVED_PATH_SIZE];
    get_pack_folder_stem(stem, sizeof stem);
    snprintf(out, size, "%s", (std::string(stem) + "." + std::to_string((long)getpid())).c_str());
}

static int remove_tree_entry(const char *path, const struct stat *, int, struct FTW *)
{
    remove(path);
    return 0;
}

// Only a folder of our own is cleared: the name is known to everyone.
static void remove_pack_folder(const char *folder)
{
    struct stat st;
    if (lstat(folder, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
        nftw(folder, remove_tree_entry, 16, FTW_DEPTH | FTW_PHYS);
}

// The folders of earlier prepares of the project whose process is gone; a
// prepare that still lives keeps its own.
static void remove_dead_pack_folders()
{
    char stem[RESOLVED_PATH_SIZE];
    get_pack_folder_stem(stem, sizeof stem);
    const char *name_start = strrchr(stem, '/') + 1;
    size_t name_length = strlen(name_start);
    std::vector<std::string> dead;
    if (DIR *folder = opendir(pack_folder_parent.c_str())) {
        while (dirent *entry = readdir(folder)) {
            const char *name = entry->d_name;
            if (strncmp(name, name_start, name_length) != 0 || name[name_length] != '.') continue;
            char *end = nullptr;
            long pid = strtol(name + name_length + 1, &end, 10);
            if (end == name + name_length + 1 || *end != '\0' || pid <= 0) continue;
            // A folder of this process's id before it made its own is
            // left by an earlier process of the same id.
            bool gone = pid == (long)getpid() || (kill((pid_t)pid, 0) != 0 && errno == ESRCH);
            if (gone) dead.push_back(pack_folder_parent + "/" + name);
        }
        closedir(folder);
    }
    for (const std::string &path : dead) remove_pack_folder(path.c_str());
}

static void get_batch_name(char *out, int size) { snprintf(out, size, "data_compile_%s.BAT", project_name); }

void clear_stopped_data_compile()
{
    char batch_name[PROJECT_NAME_SIZE + 32];
    get_batch_name(batch_name, sizeof batch_name);
    remove_file(batch_name);
    remove_file((std::string(batch_name) + ".replaced").c_str());
    remove_dead_pack_folders();
}

static void note_pack_folder_fault(int error)
{
    if (pack_folder_error == 0) pack_folder_error = error != 0 ? error : EIO;
}

static bool begin_image_staging()
{
    pack_folder_error = 0;
    pack_folder_made = false;
    char folder[RESOLVED_PATH_SIZE];
    get_pack_folder_name(folder, sizeof folder);
    pack_folder_path = folder;
    remove_pack_folder(folder);
    if (mkdir(folder, 0700) != 0) {
        // Someone else's entry holds the name: a folder of a name of its own.
        int error = errno;
        snprintf(folder, sizeof folder, "%s/arcade_pack_XXXXXX", pack_folder_parent.c_str());
        if (error == EEXIST) pack_folder_path = folder;
        if (!mkdtemp(folder)) {
            note_pack_folder_fault(error == EEXIST ? errno : error);
            return false;
        }
    }
    pack_folder_made = true;
    pack_folder_path = folder;
    staging_folder = folder;
    staged_paths.clear();
    return true;
}

static void end_image_staging()
{
    for (auto it = staged_paths.rbegin(); it != staged_paths.rend(); ++it) remove(it->c_str());
    if (!staging_folder.empty()) rmdir(staging_folder.c_str());
    staged_paths.clear();
    staging_folder.clear();
}

// A folder of its own in the pack folder for the next copy, so that the
// copy keeps its source's name; "" when it cannot be made (noted).
static std::string make_copy_folder()
{
    std::string folder = staging_folder + "/" + std::to_string(staged_paths.size());
    if (mkdir(folder.c_str(), 0700) != 0) {
        note_pack_folder_fault(errno);
        return "";
    }
    staged_paths.push_back(folder);
    return folder;
}

// Allegro's savers write a copy into our own FILE, as Allegro's own file
// writing leaves no errno that tells why a write failed.
struct CopyWriting {
    FILE *file;
    int error;
};

static int copy_close(void *) { return 0; }
static int copy_getc(void *) { return EOF; }
static int copy_ungetc(int, void *) { return EOF; }
static long copy_read(void *, long, void *) { return 0; }
static int copy_seek(void *, int) { return -1; }
static int copy_end(void *) { return 1; }

static int copy_putc(int c, void *data)
{
    CopyWriting *writing = (CopyWriting *)data;
    if (writing->error == 0 && fputc(c, writing->file) != EOF) return c;
    if (writing->error == 0) writing->error = errno != 0 ? errno : EIO;
    return EOF;
}

static long copy_write(const void *bytes, long count, void *data)
{
    CopyWriting *writing = (CopyWriting *)data;
    if (writing->error == 0 && fwrite(bytes, 1, (size_t)count, writing->file) == (size_t)count) return count;
    if (writing->error == 0) writing->error = errno != 0 ? errno : EIO;
    return 0;
}

static int copy_failed(void *data) { return ((CopyWriting *)data)->error != 0; }

static const PACKFILE_VTABLE COPY_VTABLE = {copy_close, copy_getc, copy_ungetc, copy_read,  copy_putc,
                                            copy_write, copy_seek, copy_end,    copy_failed};

// Closes a file written in the pack folder; false (noted) when it was not
// written whole.
static bool close_copy(FILE *file, int write_error)
{
    errno = 0;
    if (fclose(file) != 0 && write_error == 0) write_error = errno != 0 ? errno : EIO;
    if (write_error == 0) return true;
    note_pack_folder_fault(write_error);
    return false;
}

// The image in the format its extension names, as save_bitmap would write
// it to the path.
static bool save_image_copy(BITMAP *image, const std::string &path)
{
    FILE *file = create_temporary_file(path.c_str());
    if (!file) {
        note_pack_folder_fault(errno);
        return false;
    }
    CopyWriting writing = {file, 0};
    PACKFILE *packfile = pack_fopen_vtable(&COPY_VTABLE, &writing);
    if (!packfile) {
        fclose(file);
        return false;
    }
    const char *extension = strrchr(path.c_str(), '.');
    int saved = -1;
    if (!strcasecmp(extension, ".pcx")) saved = save_pcx_pf(packfile, image, nullptr);
    else if (!strcasecmp(extension, ".tga")) saved = save_tga_pf(packfile, image, nullptr);
    else saved = save_bmp_pf(packfile, image, nullptr);
    pack_fclose(packfile);
    return close_copy(file, writing.error) && saved == 0;
}

// The staged copy of an image, or "" when the image is refused (reported)
// or the pack folder failed (reported for the folder).
static std::string stage_image(const std::string &source)
{
    char reason[IMAGE_REASON_SIZE] = "";
    BITMAP *image = load_image_file(source.c_str(), reason, sizeof reason);
    BITMAP *copy = image && pack_folder_error == 0 ? create_bitmap_ex(24, image->w, image->h) : nullptr;
    std::string name = source.substr(source.find_last_of('/') + 1);
    std::string staged;
    bool saved = false;
    if (copy) {
        std::string folder = make_copy_folder();
        if (!folder.empty()) {
            staged = folder + "/" + name;
            blit(image, copy, 0, 0, 0, 0, image->w, image->h);
            saved = save_image_copy(copy, staged);
            staged_paths.push_back(staged);
        }
    }
    if (copy) destroy_bitmap(copy);
    bool was_read = image != nullptr;
    if (image) destroy_bitmap(image);
    if (saved) return staged;
    if (was_read && pack_folder_error != 0) return "";
    if (refused_image_count++ == 0)
        first_refused_image = source + " (" + (reason[0] ? reason : "it could not be copied") + ")";
    return "";
}

// A file written by this run but not yet in its place is packed from a copy
// under its own name, which its object keeps; "" when it cannot be read or
// the pack folder failed (reported).
static std::string stage_prepared_file(const std::string &source)
{
    std::string bytes;
    FILE *in = open_file(source.c_str(), "rb");
    bool read = in && read_rest_of_file(in, &bytes);
    if (in) fclose(in);
    if (!read) {
        if (copy_failed_count++ == 0) first_copy_failed = source;
        return "";
    }
    std::string folder = pack_folder_error == 0 ? make_copy_folder() : "";
    if (folder.empty()) return "";
    std::string name = source.substr(source.find_last_of('/') + 1);
    name.resize(name.size() - strlen(STAGED_SUFFIX));
    std::string staged = folder + "/" + name;
    staged_paths.push_back(staged);
    FILE *out = create_temporary_file(staged.c_str());
    if (!out) {
        note_pack_folder_fault(errno);
        return "";
    }
    int error = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() ? 0 : (errno != 0 ? errno : EIO);
    return close_copy(out, error) ? staged : "";
}

static bool ends_with(const std::string &text, const char *end)
{
    size_t length = strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// One "dat" line; a source that does not exist is left out and reported.
static void write_dat_line(FILE *batch, const std::string &datafile, const std::string &source, const char *options)
{
    if (!file_exists(source.c_str())) {
        if (missing_file_count++ == 0) first_missing_file = source;
        return;
    }
    std::string added = source, grab_options = options;
    if (ends_with(source, STAGED_SUFFIX)) {
        added = stage_prepared_file(source);
        if (added.empty()) return;
    } else if (!staging_folder.empty() && strstr(options, "-t BMP") && is_checked_image_extension(source.c_str())) {
        added = stage_image(source);
        if (added.empty()) return;
        grab_options += " -bpp 32";
    }
    // -s1: no grabber properties (the date of the copy, the path it was
    // grabbed from), so the same sources pack to the same bytes.
    fprintf(batch, "dat %s -a %s %s -s1 || failed=1\n", quote_for_shell(datafile).c_str(),
            quote_for_shell(added).c_str(), grab_options.c_str());
    packed_file_count++;
}

void write_data_compile_lines(FILE *batch, const char *list_name, const char *options, const char *datafile_stem,
                              int descriptor_flag)
{
    int first = -1, end = -1;
    get_parameter_list_range(list_name, &first, &end);
    if (first < 0) return;
    const char *extension = get_parameter_list_extension(list_name);
    std::string datafile = new_datafile_path(datafile_stem);
    for (int i = first; i < end; i++) {
        const char *entry = get_parameter_entry_name(i);
        std::string folder = std::string(list_name) + "/" + entry;
        if (!descriptor_flag) write_dat_line(batch, datafile, project_file(folder + extension), options);
        else if (strstr(entry, "[ARB]")) write_dat_line(batch, datafile, project_file(folder + ".TXT"), "-k -t DATA");
    }
}

static std::string working_file(const char *relative)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(relative, resolved, sizeof resolved);
    return resolved;
}

static void write_batch_lines(FILE *batch, const std::string &report_file)
{
    fprintf(batch, "# Packs the loose files of the project into its datafiles.\n");
    fprintf(batch, "failed=0\n");
    for (const char *stem : REBUILT_STEMS)
        fprintf(batch, "rm -f %s\n", quote_for_shell(new_datafile_path(stem)).c_str());
    fprintf(batch, "rm -f %s\n", quote_for_shell(new_datafile_path("paths")).c_str());
    for (const char *stem : {"data", "gfx", "sfx", "stream", "music", "paths"})
        fprintf(batch, "rm -f %s\n", quote_for_shell(dat_backup_path(stem)).c_str());

    std::string data = new_datafile_path("data");
    const char *data_sources[] = {"global_parameter_list.txt", "gpl_list_size.txt", "cptf.txt", "project_settings.txt"};
    for (const char *source : data_sources) write_dat_line(batch, data, project_file(source), "-k -t DATA -c0");

    write_data_compile_lines(batch, "SPRITES", "", "gfx", 1);
    write_data_compile_lines(batch, "SPRITES", "-k -t BMP -c0", "gfx", 0);
    write_data_compile_lines(batch, "SOUND_FX", "-k -t DATA -c0", "sfx", 0);
    write_data_compile_lines(batch, "STREAMS", "-k -t DATA -c0", "stream", 0);
    write_data_compile_lines(batch, "MUSIC", "-k -t DATA -c0", "music", 0);
    // Path objects are added to the existing "paths.dat", so its copy is
    // the starting point of the new one.
    if (get_parameter_list_size("PATHS") > 0) {
        std::string paths = datafile_path("paths");
        fprintf(batch, "if [ -f %s ]; then cp %s %s || failed=1; fi\n", quote_for_shell(paths).c_str(),
                quote_for_shell(paths).c_str(), quote_for_shell(paths + NEW_SUFFIX).c_str());
        write_data_compile_lines(batch, "PATHS", "-k -t DATA -c0", "paths", 0);
    }

    std::string gfx = new_datafile_path("gfx");
    const char *editor_images[] = {"editor/editor_gui.bmp", "editor/editor_bitmask.bmp",
                                   "editor/editor_object_sides.bmp"};
    for (const char *image : editor_images) write_dat_line(batch, gfx, working_file(image), "-k -t BMP -c0");

    // Only a complete set replaces the old datafiles; a datafile that got
    // no objects is removed, as a rebuilt one would be empty. Each datafile
    // replaced, or left as it was because its rename failed, is written to
    // the report, so that the message can say which (-T: a folder in a
    // datafile's place is not moved into).
    std::string report = quote_for_shell(report_file);
    fprintf(batch, "if [ $failed -eq 0 ]; then\n");
    fprintf(batch, "  : > %s\n", report.c_str());
    const char *replaced_stems[] = {"data", "gfx", "sfx", "stream", "music", "paths"};
    for (const char *stem : replaced_stems) {
        std::string old_name = quote_for_shell(datafile_path(stem));
        std::string new_name = quote_for_shell(new_datafile_path(stem));
        fprintf(batch, "  if [ -f %s ]; then\n", new_name.c_str());
        fprintf(batch, "    if mv -f -T %s %s; then echo 'replaced %s.dat' >> %s;\n", new_name.c_str(),
                old_name.c_str(), stem, report.c_str());
        fprintf(batch, "    else echo 'kept %s.dat' >> %s; rm -f %s; failed=2; fi\n", stem, report.c_str(),
                new_name.c_str());
        if (strcmp(stem, "paths") != 0) fprintf(batch, "  else rm -f %s\n", old_name.c_str());
        fprintf(batch, "  fi\n");
    }
    std::string paths_new = quote_for_shell(new_datafile_path("paths"));
    fprintf(batch, "else\n");
    for (const char *stem : REBUILT_STEMS)
        fprintf(batch, "  rm -f %s\n", quote_for_shell(new_datafile_path(stem)).c_str());
    fprintf(batch, "  rm -f %s\n", paths_new.c_str());
    for (const char *stem : {"data", "gfx", "sfx", "stream", "music", "paths"})
        fprintf(batch, "  rm -f %s\n", quote_for_shell(dat_backup_path(stem)).c_str());
    fprintf(batch, "fi\n");
    fprintf(batch, "exit $failed\n");
}

// Runs the file with sh directly (no command line is built from names), in
// a process group of its own that ends with this process: sh dies with it,
// and a guard process that waits on a pipe only this process writes kills
// the group (the dat sh runs) when the pipe closes without the word that
// the batch ended. -1 when the batch did not end by itself. With an output
// descriptor (-1 for none), what the batch prints goes there instead.
static int run_shell_file(const char *path, int output)
{
    std::string file = path;
    if (!file.empty() && file[0] == '-') file = "./" + file;
    char shell[] = "sh";
    char *argv[] = {shell, &file[0], nullptr};
    int guard_pipe[2];
    if (pipe2(guard_pipe, O_CLOEXEC) != 0) return -1;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (output >= 0 && (dup2(output, 1) < 0 || dup2(output, 2) < 0)) _exit(127);
        // dat is not ours to keep alive past a size limit: it gets the
        // default end, which the batch sees as a failed step.
        signal(SIGXFSZ, SIG_DFL);
        execvp("sh", argv);
        _exit(127);
    }
    if (pid < 0) {
        close(guard_pipe[0]);
        close(guard_pipe[1]);
        return -1;
    }
    setpgid(pid, pid);
    pid_t guard = fork();
    if (guard == 0) {
        close(guard_pipe[1]);
        char word = 0;
        ssize_t got;
        while ((got = read(guard_pipe[0], &word, 1)) < 0 && errno == EINTR) {}
        if (got <= 0) kill(-pid, SIGKILL);
        _exit(0);
    }
    close(guard_pipe[0]);
    stop_here_if_asked("packing");
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
    if (guard > 0) {
        ssize_t put;
        while ((put = write(guard_pipe[1], "e", 1)) < 0 && errno == EINTR) {}
        close(guard_pipe[1]);
        while (waitpid(guard, nullptr, 0) < 0 && errno == EINTR) {}
    } else {
        close(guard_pipe[1]);
    }
    if (ended < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static void show_count_message(const char *format, int count, const std::string &first)
{
    char message[RESOLVED_PATH_SIZE + 256];
    snprintf(message, sizeof message, format, count, first.c_str());
    show_error_message(message);
}

static void show_left_out_files()
{
    if (missing_file_count > 0)
        show_count_message("Data compile: %d file(s) not found and left out of the datafiles, the first: %.300s",
                           missing_file_count, first_missing_file);
    if (refused_image_count > 0)
        show_count_message(
            "Data compile: %d image(s) cannot be read and were left out of the datafiles, the first: %.500s",
            refused_image_count, first_refused_image);
    if (copy_failed_count > 0)
        show_count_message(
            "Data compile: %d file(s) could not be copied for packing and were left out, the first: %.500s",
            copy_failed_count, first_copy_failed);
}

static void get_pack_folder_message(char *out, int size)
{
    snprintf(out, size, "Data compile: the folder to pack in, '%.500s', could not be %s (%s); no datafile was built.",
             pack_folder_path.c_str(), pack_folder_made ? "written" : "made", strerror(pack_folder_error));
}

// Leaves before the batch ran: nothing was built.
static int give_up_before_batch(bool own_set, const char *message)
{
    if (own_set) drop_output_set();
    show_error_message(message);
    return 0;
}

void show_packer_lines(bool shown) { packer_lines_shown = shown; }

int count_packed_files() { return packed_file_count; }

static int pack_under_lock()
{
    // dat and pack_fopen both read a '#' as "datafile#object", so such a
    // project's datafiles could neither be built nor read.
    if (strchr(project_name, '#')) {
        show_error_message(
            "Data compile: a project folder whose name holds '#' cannot have datafiles; none was built.");
        return 0;
    }
    clear_stopped_data_compile();
    // The new datafiles are put in place together, and only when the batch
    // ran whole: a run stopped or failed half-way leaves the earlier ones.
    // Inside the set of a project preparation they go with its set.
    bool own_set = !is_output_set_open();
    if (own_set) open_output_set(project_name);
    const char *datafile_stems[] = {"data", "gfx", "sfx", "stream", "music", "paths"};
    for (const char *stem : datafile_stems) {
        std::string name = std::string(stem) + ".dat";
        if (!stage_output_file(make_project_path(name.c_str()))) {
            char message[RESOLVED_PATH_SIZE + 128];
            snprintf(message, sizeof message,
                     "Data compile: '%s' cannot be replaced by a datafile; no datafile was built.",
                     make_project_path(name.c_str()));
            return give_up_before_batch(own_set, message);
        }
    }
    remove_file(make_project_path("data_compile.bat"));
    char batch_name[PROJECT_NAME_SIZE + 32];
    get_batch_name(batch_name, sizeof batch_name);
    // The batch is itself a temporary file, and a link at its name would
    // have its target overwritten and then run.
    char batch_path[RESOLVED_PATH_SIZE];
    FILE *batch = create_temporary_file(resolve_file_case(batch_name, batch_path, sizeof batch_path));
    if (!batch)
        return give_up_before_batch(own_set,
                                    "Data compile: the batch file could not be created; no datafile was built.");
    missing_file_count = 0;
    first_missing_file.clear();
    packed_file_count = 0;
    refused_image_count = 0;
    first_refused_image.clear();
    copy_failed_count = 0;
    first_copy_failed.clear();
    char folder_message[RESOLVED_PATH_SIZE + 256];
    if (!begin_image_staging()) {
        fclose(batch);
        remove_file(batch_name);
        get_pack_folder_message(folder_message, sizeof folder_message);
        return give_up_before_batch(own_set, folder_message);
    }
    std::string report_file = working_file((std::string(batch_name) + ".replaced").c_str());
    write_batch_lines(batch, report_file);
    // A batch cut short (a full disk) would run without its last lines.
    bool written = !ferror(batch);
    written = fclose(batch) == 0 && written;
    if (!written) {
        remove_file(batch_name);
        end_image_staging();
        return give_up_before_batch(own_set,
                                    "Data compile: the batch file could not be written; no datafile was built.");
    }
    std::string packer_output = staging_folder + "/packer_lines.txt";
    FILE *packer_file = nullptr;
    if (!packer_lines_shown && pack_folder_error == 0) {
        packer_file = create_temporary_file(packer_output.c_str());
        if (!packer_file) note_pack_folder_fault(errno);
    }
    int packer_lines = packer_file ? fileno(packer_file) : -1;
    // The files a failed pack folder left out would be missing from the
    // packed game: nothing is built.
    if (pack_folder_error != 0) {
        if (packer_file) fclose(packer_file);
        remove_file(batch_name);
        end_image_staging();
        show_left_out_files();
        get_pack_folder_message(folder_message, sizeof folder_message);
        return give_up_before_batch(own_set, folder_message);
    }

    int result = run_shell_file(batch_name, packer_lines);
    if (packer_file) {
        fclose(packer_file);
        // What dat said is what tells why a packing failed.
        if (result != 0) {
            std::string lines;
            FILE *said = open_file(packer_output.c_str(), "rb");
            if (said && read_rest_of_file(said, &lines)) fputs(escape_control_bytes(lines.c_str()).c_str(), stderr);
            if (said) fclose(said);
        }
        remove(packer_output.c_str());
    }
    remove_file(batch_name);
    end_image_staging();
    remove_file(report_file.c_str());

    show_left_out_files();
    if (result != 0) {
        if (own_set) drop_output_set();
        show_error_message("Data compile failed: the datafiles were left as they were.");
        return 0;
    }
    if (own_set && !finish_output_set()) {
        show_error_message("Data compile: not every new datafile could be put in its place.");
        return 0;
    }
    return missing_file_count == 0 && refused_image_count == 0 && copy_failed_count == 0;
}

int write_data_compile_batch()
{
    // The recovery of a stopped data compile and the packing itself are for
    // one prepare of the project at a time; arcade_prepare holds the lock
    // already, for the whole of its run.
    bool locked = take_project_lock(project_name);
    int packed = pack_under_lock();
    if (locked) release_project_lock();
    return packed;
}

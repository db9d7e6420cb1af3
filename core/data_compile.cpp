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
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/image_files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"

extern char **environ;

static const char *NEW_SUFFIX = ".new";
// Datafiles the run rebuilds from nothing; "paths.dat" is added to instead.
static const char *REBUILT_STEMS[] = {"data", "gfx", "sfx", "stream", "music"};

// Files the batch would have added but that do not exist; reported once.
static int missing_file_count = 0;
static std::string first_missing_file;

static std::string quote_for_shell(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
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

static bool begin_image_staging()
{
    char folder[] = "/tmp/arcade_pack_XXXXXX";
    if (!mkdtemp(folder)) return false;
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

// The staged copy of an image, or "" when the image is refused (reported).
static std::string stage_image(const std::string &source)
{
    char reason[IMAGE_REASON_SIZE] = "";
    BITMAP *image = load_image_file(source.c_str(), reason, sizeof reason);
    BITMAP *copy = image ? create_bitmap_ex(24, image->w, image->h) : nullptr;
    std::string folder = staging_folder + "/" + std::to_string(staged_paths.size());
    std::string name = source.substr(source.find_last_of('/') + 1);
    std::string staged = folder + "/" + name;
    bool saved = false;
    if (copy && mkdir(folder.c_str(), 0700) == 0) {
        staged_paths.push_back(folder);
        blit(image, copy, 0, 0, 0, 0, image->w, image->h);
        saved = save_bitmap(staged.c_str(), copy, nullptr) == 0;
        staged_paths.push_back(staged);
    }
    if (copy) destroy_bitmap(copy);
    if (image) destroy_bitmap(image);
    if (saved) return staged;
    if (refused_image_count++ == 0)
        first_refused_image = source + " (" + (reason[0] ? reason : "it could not be copied") + ")";
    return "";
}

// One "dat" line; a source that does not exist is left out and reported.
static void write_dat_line(FILE *batch, const std::string &datafile, const std::string &source,
                           const char *options)
{
    if (!file_exists(source.c_str())) {
        if (missing_file_count++ == 0) first_missing_file = source;
        return;
    }
    std::string added = source, grab_options = options;
    if (!staging_folder.empty() && strstr(options, "-t BMP") && is_checked_image_extension(source.c_str())) {
        added = stage_image(source);
        if (added.empty()) return;
        grab_options += " -bpp 32";
    }
    fprintf(batch, "dat %s -a %s %s || failed=1\n", quote_for_shell(datafile).c_str(),
            quote_for_shell(added).c_str(), grab_options.c_str());
}

void write_data_compile_lines(FILE *batch, const char *list_name, const char *options,
                              const char *datafile_stem, int descriptor_flag)
{
    int first = -1, end = -1;
    get_parameter_list_range(list_name, &first, &end);
    if (first < 0) return;
    const char *extension = get_parameter_list_extension(list_name);
    std::string datafile = new_datafile_path(datafile_stem);
    for (int i = first; i < end; i++) {
        const char *entry = get_parameter_entry_name(i);
        std::string folder = std::string(list_name) + "/" + entry;
        if (!descriptor_flag)
            write_dat_line(batch, datafile, project_file(folder + extension), options);
        else if (strstr(entry, "[ARB]"))
            write_dat_line(batch, datafile, project_file(folder + ".TXT"), "-k -t DATA");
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

    std::string data = new_datafile_path("data");
    const char *data_sources[] = {"global_parameter_list.txt", "gpl_list_size.txt", "cptf.txt",
                                  "project_settings.txt"};
    for (const char *source : data_sources)
        write_dat_line(batch, data, project_file(source), "-k -t DATA -c0");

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
    for (const char *image : editor_images)
        write_dat_line(batch, gfx, working_file(image), "-k -t BMP -c0");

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
    fprintf(batch, "fi\n");
    fprintf(batch, "exit $failed\n");
}

// The batch's exit status when dat ran well but a datafile could not be
// replaced; 1 means a dat run failed and nothing was replaced.
static const int REPLACE_FAILED = 2;

// "Replaced: ... Left as they were: ..." from the batch's report lines.
static void show_replace_report(const std::string &report_file)
{
    std::string replaced, kept;
    if (FILE *report = open_file(report_file.c_str(), "r")) {
        char line[64];
        while (fgets(line, sizeof line, report)) {
            line[strcspn(line, "\r\n")] = '\0';
            if (strncmp(line, "replaced ", 9) == 0) replaced += std::string(replaced.empty() ? "" : " ") + (line + 9);
            if (strncmp(line, "kept ", 5) == 0) kept += std::string(kept.empty() ? "" : " ") + (line + 5);
        }
        fclose(report);
    }
    std::string message = "Data compile: not every datafile could be replaced. Replaced: " +
                          (replaced.empty() ? std::string("none") : replaced) +
                          ". Left as they were: " + (kept.empty() ? std::string("none") : kept) + ".";
    show_error_message(message.c_str());
}

// Runs the file with sh directly: no command line is built from names.
static int run_shell_file(const char *path)
{
    char shell[] = "sh";
    std::string file = path;
    if (!file.empty() && file[0] == '-') file = "./" + file;
    char *argv[] = {shell, &file[0], nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int write_data_compile_batch()
{
    // dat and pack_fopen both read a '#' as "datafile#object", so such a
    // project's datafiles could neither be built nor read.
    if (strchr(project_name, '#')) {
        show_error_message("Data compile: a project folder whose name holds '#' cannot have datafiles; none was built.");
        return 0;
    }
    remove_file(make_project_path("data_compile.bat"));
    char batch_name[PROJECT_NAME_SIZE + 32];
    snprintf(batch_name, sizeof batch_name, "data_compile_%s.BAT", project_name);
    FILE *batch = open_file(batch_name, "w");
    if (!batch) {
        show_error_message("Data compile: the batch file could not be created; no datafile was built.");
        return 0;
    }
    missing_file_count = 0;
    first_missing_file.clear();
    refused_image_count = 0;
    first_refused_image.clear();
    if (!begin_image_staging()) {
        fclose(batch);
        remove_file(batch_name);
        show_error_message("Data compile: no folder for the images' copies could be made; no datafile was built.");
        return 0;
    }
    std::string report_file = working_file((std::string(batch_name) + ".replaced").c_str());
    write_batch_lines(batch, report_file);
    fclose(batch);

    int result = run_shell_file(batch_name);
    remove_file(batch_name);
    end_image_staging();
    if (result == REPLACE_FAILED) show_replace_report(report_file);
    remove_file(report_file.c_str());

    if (missing_file_count > 0) {
        char message[512];
        snprintf(message, sizeof message, "Data compile: %d file(s) not found and left out of the datafiles, the first: %.300s",
                 missing_file_count, first_missing_file.c_str());
        show_error_message(message);
    }
    if (refused_image_count > 0) {
        char message[640];
        snprintf(message, sizeof message, "Data compile: %d image(s) cannot be read and were left out of the datafiles, the first: %.500s",
                 refused_image_count, first_refused_image.c_str());
        show_error_message(message);
    }
    if (result == REPLACE_FAILED) return 0;
    if (result != 0) {
        show_error_message("Data compile failed: the datafiles were left as they were.");
        return 0;
    }
    return 1;
}

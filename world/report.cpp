/*
 * Collects report lines in a growing buffer and saves them as report.txt.
 * cross_reference_resources runs the tileset and tilemap checks and then fixes how many lines
 * count as the report, which get_report_text joins and write_report saves. A further run appends
 * to the lines already held unless free_report_lines comes between, though the unresolved names
 * start afresh.
 */
#include "world/report.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/files.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"
#include "core/word_lists.h"
#include "world/tilemap_report.h"
#include "world/tileset_report.h"

ReportLine *report_buffer = nullptr;
int report_line_count = 0;
int report_lines_to_write = 0;

int add_report_line(const char *text)
{
    // The buffer grows by one step whenever the count reaches a multiple of it, the first time at
    // 0 from a null buffer. If that fails, the line is dropped and the unchanged count makes the
    // next call try again.
    if (report_line_count % REPORT_BUFFER_STEP == 0) {
        size_t lines = (size_t)report_line_count + REPORT_BUFFER_STEP;
        ReportLine *grown = (ReportLine *)realloc(report_buffer, lines * sizeof(ReportLine));
        if (!grown) return report_line_count;
        report_buffer = grown;
    }
    snprintf(report_buffer[report_line_count], REPORT_LINE_SIZE, "%s", text ? text : "");
    return ++report_line_count;
}

bool cross_reference_resources()
{
    unresolved_names.clear();
    add_report_line("TILESET REPORTS\n");
    add_report_line("---------------\n");
    add_report_line("\n");
    // Kept in a variable so that the tilemaps are checked even when the tilesets fail.
    bool tilesets_passed = report_all_tilesets();
    add_report_line("\n\n\n");
    add_report_line("TILEMAP REPORTS\n");
    add_report_line("---------------\n");
    add_report_line("\n");
    bool tilemaps_passed = report_tilemaps();
    add_report_line("\n\n\n");
    add_report_line("END OF REPORT\n");
    // Lines added after this point stay out of the report until the next run.
    report_lines_to_write = report_line_count;
    return tilesets_passed && tilemaps_passed;
}

void note_unresolved_name(const std::string &file, const std::string &record, const char *what, const char *name,
                          const char *list, bool list_missing)
{
    // UNSET means nothing was chosen, so it is not reported. With the list missing, the list's own
    // name is tested instead.
    if (strcmp(list_missing ? list : name, "UNSET") == 0) return;
    keep_unresolved_name({file, record, what, name, list, list_missing, false});
}

void note_unresolved_uid(const std::string &file, const std::string &record, const char *what, int uid,
                         const std::string &records)
{
    // A uid of -1 is likewise no reference.
    if (uid == -1) return;
    keep_unresolved_name({file, record, what, std::to_string(uid), records, false, true});
}

std::string name_world_file(const char *list, const char *load_name)
{
    std::string file = get_list_folder(list);
    const char *extension = get_parameter_list_extension(list);
    return name_project_file_as_on_disk((file + "/" + load_name + (extension ? extension : "")).c_str());
}

std::string describe_refused_file(const char *list, const char *load_name)
{
    // A file that opens was refused for what it holds: a map's size.
    int error = check_file_opens(make_project_path(name_world_file(list, load_name).c_str()));
    return upper_text(error ? describe_file_error(error) : "its size cannot be");
}

std::string get_report_text()
{
    std::string text;
    for (int n = 0; n < report_lines_to_write && n < report_line_count; n++) text += report_buffer[n];
    return text;
}

void write_report()
{
    std::string text = get_report_text();
    if (!save_file_replacing(make_project_path("report.txt"), text.data(), text.size()))
        show_unwritten_file("Could not open file to output report!", make_project_path("report.txt"));
}

void free_report_lines()
{
    // The count must return to 0 with the buffer, as that makes the next added line allocate
    // again.
    free(report_buffer);
    report_buffer = nullptr;
    report_line_count = 0;
    report_lines_to_write = 0;
    unresolved_names.clear();
    forget_unlinked_spawn_point_uids();
}

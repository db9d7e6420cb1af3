// Debugging aids for script writers: the script trace, the interaction
// table, the entity dump and the watch list.
#include "runtime/debug_outputs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "compiler/listing.h"
#include "compiler/syntax_list.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/operands.h"
#include "runtime/script_loader.h"

// Four separate aids share the name lookups in the word lists. For a traced line,
// capture_traced_operands must run before the line and capture_traced_results after it;
// write_traced_script_line then formats both sets of values, and append_to_trace writes them
// within the line cap. The interaction table gathers bits in memory until write_interaction_table
// puts them in a file. The watch list is two parallel arrays filled from a file, and the entity
// dump reads the live entity table and flags.
int *watch_scripts = nullptr;
int *watch_slots = nullptr;
int watch_count = 0;

// One block of size * size cells, the row being the actor's script and the column the other's.
// Null goes with size 0 and means that nothing is recorded.
static int *interaction_table = nullptr;
static int interaction_table_size = 0;

#define TRACE_ARGUMENTS 64
// Both arrays are reused for every traced line and not cleared, so the writer may print only the
// arguments that the captures filled for the same line.
static int32_t traced_before[TRACE_ARGUMENTS];
static int32_t traced_after[TRACE_ARGUMENTS];

// A trace left on in a busy script would fill the disk; past this many lines
// (counted over the file, also across runs) nothing more is appended.
static int script_trace_lines = -1;

// Bits of an argument's letter_mask. V shows a value before and after the line, P, F or O without
// V shows one value, and an argument with none of them shows its text alone.
enum { LETTER_P = 2, LETTER_F = 4, LETTER_V = 8, LETTER_O = 64 };

static const char *TRACE_FILE = "traced_script_lines.txt";

// The name of a word list's entry by its value; "" when none has it.
static const char *entry_name_by_value(const char *list, int value)
{
    int first, end;
    get_parameter_list_range(list, &first, &end);
    // A negative first ends the loop at once, and of entries with the same value the first one
    // wins.
    for (int i = first; i >= 0 && i < end; i++)
        if (get_parameter_entry_value(i) == value) return get_parameter_entry_name(i);
    return "";
}

static const char *script_name(int entity)
{
    return is_entity_index(entity) ? entry_name_by_value("SCRIPTS", entity_table[entity].slots[SCRIPT]) : "";
}

static int count_file_lines(const char *path)
{
    FILE *file = open_file(path, "r");
    if (!file) return 0;
    int lines = 0;
    // The character is held in an int so that EOF stays distinct from byte 255.
    for (int c; (c = fgetc(file)) != EOF;)
        if (c == '\n') lines++;
    fclose(file);
    return lines;
}

// The trace file stays open while a trace runs: opening, finding and closing
// it for every traced line made a traced loop crawl. Each append is flushed,
// so that the file holds every line even when the run then crashes.
static FILE *trace_file = nullptr;
// The full path of the open file. append_to_trace compares it with the current one and closes the
// file when the project or folder has changed.
static std::string trace_path;

void close_script_trace()
{
    // The line count is kept, so after a close at the cap later appends still stop there.
    if (trace_file) fclose(trace_file);
    trace_file = nullptr;
    trace_path.clear();
}

// Where the trace goes now: the project's file, from the working folder,
// which a run never changes but one process of tests does.
static std::string locate_trace(const char *path)
{
    if (path[0] == '/') return path;
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return path;
    return std::string(folder) + "/" + path;
}

// Appends the text to the trace file, within the cap.
static void append_to_trace(const std::string &text)
{
    const char *path = make_project_path(TRACE_FILE);
    if (trace_file && trace_path != locate_trace(path)) close_script_trace();
    // A negative count means not counted yet; the file is read through once and the count is then
    // kept in memory.
    if (script_trace_lines < 0) script_trace_lines = count_file_lines(path);
    if (script_trace_lines >= SCRIPT_TRACE_LINE_LIMIT) return;
    if (!trace_file) {
        trace_file = open_file(path, "a");
        if (!trace_file) {
            show_error_message("There's no traced_script_lines.txt!");
            return;
        }
        trace_path = locate_trace(path);
    }
    int lines = 0;
    for (char c : text)
        if (c == '\n') lines++;
    script_trace_lines += lines;
    fputs(text.c_str(), trace_file);
    // The text is never cut at the cap: at 99999 lines a header with two line ends is written
    // whole, the count becomes 100001, and the closing note follows.
    if (script_trace_lines >= SCRIPT_TRACE_LINE_LIMIT) {
        fprintf(trace_file, "(The trace stops here: it holds %i lines.)\n", SCRIPT_TRACE_LINE_LIMIT);
        close_script_trace();
        return;
    }
    // A full disk or a size limit: told as a file that cannot be opened is.
    if (fflush(trace_file) != 0 || ferror(trace_file)) {
        // With the file closed, the next append tries to open it again.
        close_script_trace();
        show_error_message("There's no traced_script_lines.txt!");
    }
}

void clear_script_trace()
{
    // Closed before it is deleted, or later lines would go to a file that no longer has a name.
    close_script_trace();
    remove_file(make_project_path(TRACE_FILE));
    // Counted again at the next append, from whatever file is there then.
    script_trace_lines = -1;
}

void write_script_trace_header(int entity)
{
    char text[256];
    snprintf(text, sizeof text, "Script '%s' (Entity %i) on frame %i...\n\n", script_name(entity), entity,
             frame_counter);
    append_to_trace(text);
}

static const ListingLine *listing_line(int line)
{
    if (!script_listing || line < 0 || line >= script_listing_count) return nullptr;
    return &script_listing[line];
}

static int traced_argument_count(const ListingLine *listed)
{
    // Both captures and the writer take their loop bound from here, which keeps them inside the
    // traced arrays: a line with 70 arguments shows 64.
    return listed->argument_count < TRACE_ARGUMENTS ? listed->argument_count : TRACE_ARGUMENTS;
}

void capture_traced_operands(int entity, int line)
{
    const ListingLine *listed = listing_line(line);
    if (!listed) return;
    for (int a = 0; a < traced_argument_count(listed); a++) {
        int mask = listed->arguments[a].letter_mask;
        // A mask of -1 has every bit set, so it must be ruled out before the letters are tested.
        if (mask != -1 && (mask & (LETTER_P | LETTER_F | LETTER_V | LETTER_O)))
            traced_before[a] = read_script_value(entity, line, a);
    }
}

void capture_traced_results(int entity, int line)
{
    const ListingLine *listed = listing_line(line);
    if (!listed) return;
    for (int a = 0; a < traced_argument_count(listed); a++) {
        int mask = listed->arguments[a].letter_mask;
        // Only V arguments print a second value, so the others are not read again.
        if (mask != -1 && (mask & LETTER_V)) traced_after[a] = read_script_value(entity, line, a);
    }
}

void write_traced_script_line(int line, int program_counter)
{
    char piece[512];
    // With precision 0 a line number of 0 prints as five blanks; 42 prints as three blanks and 42.
    snprintf(piece, sizeof piece, "%5.0i:\t", line);
    std::string text = piece;
    const ListingLine *listed = listing_line(line);
    if (listed) {
        for (int d = 0; d < listed->depth && d < 256; d++) text += '\t';
        for (int a = 0; a < traced_argument_count(listed); a++) {
            const ListingArgument &argument = listed->arguments[a];
            const char *word = argument.text ? argument.text : "";
            int mask = argument.letter_mask;
            if (mask == -1) continue;
            // V is tested first, so an argument with V and another letter shows both values.
            // Cutting the word at 400 characters leaves room in the piece: two numbers of 11
            // characters and the punctuation bring it to 429.
            if (mask & LETTER_V)
                snprintf(piece, sizeof piece, "%.400s(%i -> %i) ", word, traced_before[a], traced_after[a]);
            else if (mask & (LETTER_P | LETTER_F | LETTER_O))
                snprintf(piece, sizeof piece, "%.400s(%i) ", word, traced_before[a]);
            else snprintf(piece, sizeof piece, "%.400s ", word);
            text += piece;
        }
        if (listed->kind == SYNTAX_KIND_CHECK && program_counter != line) {
            snprintf(piece, sizeof piece, "(Check Failed - heading to line %i)\n", program_counter + 1);
            text += piece;
        } else if (listed->kind == SYNTAX_KIND_JUMP) {
            snprintf(piece, sizeof piece, "(Heading to line %i)\n", program_counter + 1);
            text += piece;
        }
    }
    // A failed check or a jump has already ended its line, so this leaves a blank line after it,
    // which also counts towards the cap.
    text += '\n';
    append_to_trace(text);
}

void end_script_trace() { append_to_trace("\n\n\n"); }

void create_interaction_table()
{
    free_interaction_table();
    int size = get_parameter_list_size("SCRIPTS");
    if (size <= 0) return;
    // calloc starts every pair with no bits, and widening before the multiplication keeps the
    // product from overflowing an int.
    interaction_table = (int *)(calloc((size_t)size * (size_t)size, sizeof(int)));
    if (interaction_table) interaction_table_size = size;
}

void mark_interaction(int actor, int other, int bit)
{
    if (!interaction_table || !is_entity_index(actor) || !is_entity_index(other)) return;
    int from = entity_table[actor].slots[SCRIPT];
    int to = entity_table[other].slots[SCRIPT];
    // The SCRIPT slot may hold a number outside the list, which would index past the table.
    if (from < 0 || from >= interaction_table_size || to < 0 || to >= interaction_table_size) return;
    interaction_table[from * interaction_table_size + to] |= bit;
}

static void write_interaction_list(FILE *file, const char *heading, int script, int bit, bool by_script)
{
    bool headed = false;
    int size = interaction_table_size;
    for (int other = 0; other < size; other++) {
        // A row holds what this script did to others, a column what others did to it. With size 3
        // and script 1, the row is cells 3, 4 and 5, the column cells 1, 4 and 7.
        int cell = by_script ? interaction_table[script * size + other] : interaction_table[other * size + script];
        if (!(cell & bit)) continue;
        if (!headed) fputs(heading, file);
        headed = true;
        fprintf(file, "\t\t%s\n", entry_name_by_value("SCRIPTS", other));
    }
}

void write_interaction_table()
{
    // Written whole, or the old table stays; either way in silence.
    ReplacementFile replacement;
    FILE *file = open_replacement_file(make_project_path("interaction_table.txt"), &replacement);
    if (!file) return;
    fputs("INTERACTION TABLE:\n\n", file);
    // Without a table the file is still written, with its title alone.
    int size = interaction_table ? interaction_table_size : 0;
    for (int s = 0; s < size; s++) {
        fprintf(file, "%s\n", entry_name_by_value("SCRIPTS", s));
        write_interaction_list(file, "\tENTITIES READ FROM:\n", s, INTERACTION_READ, true);
        write_interaction_list(file, "\tENTITIES WRITTEN TO:\n", s, INTERACTION_WRITE, true);
        write_interaction_list(file, "\tENTITIES KILLED:\n", s, INTERACTION_KILL, true);
        write_interaction_list(file, "\tREADING ENTITIES:\n", s, INTERACTION_READ, false);
        write_interaction_list(file, "\tWRITING ENTITIES:\n", s, INTERACTION_WRITE, false);
        write_interaction_list(file, "\tKILLING ENTITIES:\n", s, INTERACTION_KILL, false);
        fputs("\n", file);
    }
    commit_replacement_file(&replacement);
}

void free_interaction_table()
{
    free(interaction_table);
    // Cleared so that mark_interaction turns to doing nothing and a second call frees nothing.
    interaction_table = nullptr;
    interaction_table_size = 0;
}

void reset_debug_outputs()
{
    close_script_trace();
    script_trace_lines = -1;
    free_watch_list();
    free_interaction_table();
}

void write_entity_dump()
{
    const char *path = make_project_path("entity_dump.txt");
    // The old dump goes first, so a failed write leaves no dump that could be taken for a new one.
    remove_file(path);
    ReplacementFile replacement;
    FILE *file = open_replacement_file(path, &replacement);
    if (!file) {
        show_error_message("Cannot output entity dump!");
        return;
    }
    int variables = get_parameter_list_size("VARIABLE");
    // The word list may be longer than an entity's slots; the limit keeps the index v inside them.
    if (variables > ENTITY_SLOT_COUNT) variables = ENTITY_SLOT_COUNT;
    // The walk is bounded by the table's size, so damaged links cannot
    // make it endless.
    int visited = 0;
    for (int e = first_used_entity; is_entity_index(e) && visited < MAX_ENTITIES; e = next_listed_entity(e)) {
        visited++;
        fprintf(file, "Entity #%i = %s\n", e, script_name(e));
        for (int v = 0; v < variables; v++)
            fprintf(file, "\t%s = %i\n", get_parameter_entry_name_at("VARIABLE", v), entity_table[e].slots[v]);
        fputs("\n", file);
    }
    fputs("Flag List:\n\n", file);
    int flags = get_parameter_list_size("FLAG");
    // Flags named in the list but beyond the allocated values are shown as 0.
    for (int f = 0; f < flags; f++)
        fprintf(file, "\t%s = %i\n", get_parameter_entry_name_at("FLAG", f),
                f < flag_value_count && flag_values ? flag_values[f] : 0);
    if (!commit_replacement_file(&replacement)) show_error_message("Cannot output entity dump!");
}

void add_watch(const char *script, const char *variable)
{
    int script_value = get_parameter_value("SCRIPTS", script);
    int slot = get_parameter_value("VARIABLE", variable);
    int *scripts = (int *)(realloc(watch_scripts, sizeof(int) * (size_t)(watch_count + 1)));
    if (!scripts) return;
    // Taken over at once, because realloc may have moved the block. If the second realloc fails,
    // this array merely has a spare place and watch_count still fits both.
    watch_scripts = scripts;
    int *slots = (int *)(realloc(watch_slots, sizeof(int) * (size_t)(watch_count + 1)));
    if (!slots) return;
    watch_slots = slots;
    watch_scripts[watch_count] = script_value;
    watch_slots[watch_count] = slot;
    watch_count++;
}

void free_watch_list()
{
    free(watch_scripts);
    free(watch_slots);
    watch_scripts = nullptr;
    watch_slots = nullptr;
    watch_count = 0;
}

void load_watch_list()
{
    free_watch_list();
    remove_file("watched_variable_report.txt");
    FILE *file = open_file("watch_list.txt", "r");
    if (!file) return;
    char line[512];
    while (fgets(line, sizeof line, file)) {
        line[strcspn(line, "\r\n")] = 0;
        // The whole line is raised to capitals, so the keyword matches in either case and the
        // names are looked up in capitals.
        upper_text_in_place(line);
        const char *key = strstr(line, "#WATCH = ");
        if (key) {
            char script[128] = "", variable[128] = "";
            // The key is 9 characters long, so reading starts at the script name: "#WATCH = PLAYER
            // X" gives PLAYER and X. A line with only one name adds nothing.
            if (sscanf(key + 9, "%127s %127s", script, variable) == 2) add_watch(script, variable);
        }
        if (strstr(line, "#END OF FILE")) break;
    }
    fclose(file);
}

void report_watched_variable_change(int altered, int writer, int line, int slot, int old_value, int new_value)
{
    FILE *file = open_file("watched_variable_report.txt", "a");
    if (!file) {
        show_error_message("Cannot write to watch report!");
        return;
    }
    fprintf(
        file,
        "Entity %i(%s) altered entity %i(%s) on line number %i. The variable %s was changed from %i to %i. Frame count = %i.\n",
        writer, script_name(writer), altered, script_name(altered), line, entry_name_by_value("VARIABLE", slot),
        old_value, new_value, frame_counter);
    // The error flag is taken before fclose, after which the stream may not be used. fclose stands
    // first in the test below, so it always runs, and it can itself fail when it flushes the last
    // text.
    bool written = !ferror(file);
    if (fclose(file) != 0 || !written) show_error_message("Cannot write to watch report!");
}

#include "compiler/compiler_word_lists.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/datatables.h"
#include "compiler/script_source.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_damage.h"
#include "core/text_helpers.h"
#include "core/word_lists.h"

WordList *word_lists = nullptr;
int word_list_count = 0;

int variable_list_index = 0;
int constant_list_index = 0;
int label_list_index = 0;
int number_list_index = 0;
int offset_list_index = 0;
static int ignore_list_index = 0;

int scripts_list_index = 0;
int compare_operation_list_index = 0;
int math_comparative_list_index = 0;
int math_operation_list_index = 0;
bool label_list_exists = false;

// Room in word_lists; a list being built sits at word_list_count until its
// directive has finished, so that it does not find itself.
static int word_list_capacity = 0;
static int pending_list_index = -1;

// Lines of word-list text files are read with this buffer.
#define LIST_FILE_LINE_SIZE 65536

int read_decimal_value_checked(const char *text, bool *in_range)
{
    *in_range = true;
    if (text == nullptr) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f') text++;
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        text++;
    }
    long long value = 0;
    while (*text >= '0' && *text <= '9') {
        if (value <= (long long)INT_MAX + 1) value = value * 10 + (*text - '0');
        text++;
    }
    if (negative) value = -value;
    *in_range = value >= INT_MIN && value <= INT_MAX;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

int read_decimal_value(const char *text)
{
    bool in_range;
    return read_decimal_value_checked(text, &in_range);
}

static bool is_valid_list(int list_index)
{
    return list_index >= 0 &&
           (list_index < word_list_count || (list_index == pending_list_index && list_index < word_list_capacity));
}

int find_word_list(const char *name)
{
    if (name == nullptr) return -1;
    for (int i = 0; i < word_list_count; i++)
        if (strcmp(word_lists[i].name, name) == 0) return i;
    return -1;
}

int find_exact_word(int list_index, const char *word)
{
    if (!is_valid_list(list_index) || word == nullptr) return -1;
    const WordList &list = word_lists[list_index];
    for (int i = 0; i < list.count; i++)
        if (strcmp(list.words[i].text, word) == 0) return i;
    return -1;
}

void add_word_to_list(int list_index, const char *text, int value)
{
    if (!is_valid_list(list_index) || text == nullptr) return;
    WordList &list = word_lists[list_index];
    if (list.count == list.capacity) {
        int capacity = list.capacity == 0 ? 16 : list.capacity * 2;
        list.words = (WordEntry *)realloc(list.words, sizeof(WordEntry) * capacity);
        list.values = (int *)realloc(list.values, sizeof(int) * capacity);
        list.capacity = capacity;
    }
    list.words[list.count].text = strdup(text);
    list.values[list.count] = value;
    list.count++;
}

void clear_word_list(int list_index)
{
    if (!is_valid_list(list_index)) return;
    WordList &list = word_lists[list_index];
    for (int i = 0; i < list.count; i++) free(list.words[i].text);
    free(list.words);
    free(list.values);
    list.words = nullptr;
    list.values = nullptr;
    list.count = 0;
    list.capacity = 0;
}

void register_special_word_list(const char *name, int index)
{
    static const struct {
        const char *name;
        int *index;
    } specials[] = {
        {"VARIABLE", &variable_list_index},
        {"CONSTANT", &constant_list_index},
        {"LABEL", &label_list_index},
        {"NUMBER", &number_list_index},
        {"OFFSET", &offset_list_index},
        {"IGNORE", &ignore_list_index},
        {"SCRIPTS", &scripts_list_index},
        {"COMPARE_OPERATION", &compare_operation_list_index},
        {"MATH_COMPARATIVE", &math_comparative_list_index},
        {"MATH_OPERATION", &math_operation_list_index},
    };
    if (name == nullptr) return;
    for (const auto &special : specials) {
        if (strcmp(special.name, name) != 0) continue;
        *special.index = index;
        if (special.index == &label_list_index) label_list_exists = true;
    }
}

// Copies text into a fixed field, saying so when it does not fit: a name cut
// silently would quietly become some other name. The message names line at.
static void copy_field(char *field, int field_size, const char *text, const char *what, MessageLine at)
{
    if ((int)strlen(text) >= field_size) {
        show_compile_error(at, "%s '%.900s' IS LONGER THAN %d CHARACTERS AND IS CUT", what,
                           escape_line_text(text).c_str(), field_size - 1);
    }
    snprintf(field, field_size, "%s", text);
}

// Appends a fresh record at word_list_count; the caller counts it. at: the
// directive's line.
static int append_fresh_list(const char *name, int number, MessageLine at)
{
    if (word_list_count == word_list_capacity) {
        int capacity = word_list_capacity == 0 ? 16 : word_list_capacity * 2;
        word_lists = (WordList *)realloc(word_lists, sizeof(WordList) * capacity);
        word_list_capacity = capacity;
    }
    WordList &list = word_lists[word_list_count];
    memset(&list, 0, sizeof list);
    copy_field(list.name, WORD_LIST_NAME_SIZE, name, "WORD LIST NAME", at);
    list.number = number;
    snprintf(list.extension, WORD_LIST_EXTENSION_SIZE, "UNSET");
    return word_list_count;
}

void create_empty_word_list(int line_index)
{
    int index = append_fresh_list(get_source_word(line_index, 1), read_decimal_value(get_source_word(line_index, 2)),
                                  get_message_line(line_index));
    register_special_word_list(word_lists[index].name, index);
    word_list_count++;
}

// Token n (0 or 1) of a line, separated by CR, LF, TAB and blank.
static std::string get_list_file_token(const char *line, int n)
{
    const char *separators = "\r\n\t ";
    const char *p = line;
    for (int i = 0;; i++) {
        p += strspn(p, separators);
        if (*p == '\0') return "";
        size_t length = strcspn(p, separators);
        if (i == n) return std::string(p, length);
        p += length;
    }
}

static void say_list_file_missing(const char *relative_path, MessageLine directive)
{
    show_compile_error(directive, "ERROR! FILE '%s' NOT FOUND FOR LISTING!", escape_line_text(relative_path).c_str());
}

// How a list file is read: whether the damage rule judges it (the
// datatable sources an index list reads for its labels are judged by the
// datatable reader), and whether each line's first token is its word's
// value.
struct ListFileReading {
    bool judged;
    bool numbered;
};

// Calls take_line with the upper-cased text of every line of the file that
// is neither empty, a comment ("/" first or second) nor without a token.
// False when the file cannot be opened, which names the line of the
// directive that reads it. A line's words are whatever they say; a line cut
// short (too long, or by a NUL byte) and a value that does not read whole
// name the file damaged, once.
template <typename TakeLine>
static bool read_list_file(const char *relative_path, ListFileReading how, MessageLine directive, TakeLine take_line)
{
    FILE *file = open_file(make_project_path(relative_path), "r");
    if (file == nullptr) {
        if (errno != ENOENT) show_unreadable_file(make_project_path(relative_path), errno);
        else say_list_file_missing(relative_path, directive);
        return false;
    }
    skip_byte_order_mark(file);
    // One buffer for every read: a language file may list thousands of
    // files, and making and clearing 64 KB for each was most of its time.
    // No reader's line handler reads another list file.
    static char buffer[LIST_FILE_LINE_SIZE];
    TextDamage damage;
    while (read_noted_file_line(file, buffer, LIST_FILE_LINE_SIZE, &damage)) {
        char *line = buffer;
        upper_text_in_place(line);
        if (line[0] == '\0' || line[0] == '/' || line[1] == '/') continue;
        std::string first = get_list_file_token(line, 0);
        if (first.empty()) continue;
        int value;
        if (how.numbered && !read_whole_number(first.c_str(), INT_MIN, INT_MAX, &value))
            note_bad_value(&damage, line, "word's", show_damaged_value(first.c_str()).c_str(), INT_VALUES);
        take_line(line);
    }
    fclose(file);
    // A list file has no keys and no end line: only the faults noted above.
    if (how.judged && has_text_damage(damage)) show_text_damage(damage, "Word-list file", relative_path);
    return true;
}

// The kept lines of list files already read by one directive. A list may
// hold the same word many times (a folder listed into it again and again),
// and each repeat would open, look for and read its file once more: a short
// language file could so make a directive's reads grow with the square of
// its lines. A file missing is said each time it is asked for, as before,
// naming the line of the directive.
class ListFileCache {
public:
    ListFileCache(bool judged, MessageLine directive) : judged_(judged), directive_(directive) {}
    template <typename TakeLine> void read(const std::string &relative_path, TakeLine take_line)
    {
        auto found = files_.find(relative_path);
        if (found == files_.end()) {
            Entry entry;
            entry.exists = read_list_file(relative_path.c_str(), {judged_, false}, directive_,
                                          [&](const char *line) { entry.lines.push_back(line); });
            found = files_.emplace(relative_path, std::move(entry)).first;
        } else if (!found->second.exists) {
            say_list_file_missing(relative_path.c_str(), directive_);
        }
        for (const std::string &line : found->second.lines) take_line(line.c_str());
    }

private:
    bool judged_;
    MessageLine directive_;
    struct Entry {
        bool exists = false;
        std::vector<std::string> lines;
    };
    std::unordered_map<std::string, Entry> files_;
};

// The relative path of the file of each word of a list: the list's name,
// the word and the list's extension. Copied out, as the source list may be
// the very list that grows while its files are read.
static std::vector<std::string> make_list_member_paths(int source)
{
    std::vector<std::string> paths;
    const WordList &list = word_lists[source];
    for (int i = 0; i < list.count; i++)
        paths.push_back(std::string(list.name) + "/" + list.words[i].text + list.extension);
    return paths;
}

struct ListBuild {
    int list;
    int counter;
    int doubling;
    MessageLine directive;  // the line of the directive that builds the list

    void add(const char *word, int value)
    {
        add_word_to_list(list, word, value);
        counter = doubling ? counter * 2 : counter + 1;
    }
    // at: the language file's line that holds it, or the directive's that
    // read it from a file.
    void add_numbered_line(const char *value_text, const char *word, MessageLine at)
    {
        if (word[0] == '\0') {
            show_compile_error(at, "NUMBERED LINE '%s' HAS NO WORD FOR LIST '%s'", escape_line_text(value_text).c_str(),
                               escape_line_text(word_lists[list].name).c_str());
            return;
        }
        add(word, read_decimal_value(value_text));
    }
};

static int build_inline_words(int line_index, ListBuild &build, int autonumber)
{
    int p = line_index + 1;
    for (; p < source_line_count; p++) {
        const char *first = get_source_word(p, 0);
        if (strcmp(first, "#END") == 0) return p;
        if (autonumber) {
            build.add(first, build.counter);
        } else {
            build.add_numbered_line(first, get_source_word(p, 1), get_message_line(p));
        }
    }
    // A block without its "#END" ends at the last line rather than reading
    // past the lines.
    show_compile_error(get_message_line(line_index), "LIST '%s' HAS NO #END",
                       escape_line_text(word_lists[build.list].name).c_str());
    return source_line_count - 1;
}

static void build_from_text_file(const char *relative_path, ListBuild &build, int autonumber,
                                 ListFileCache *cache = nullptr)
{
    auto take = [&](const char *line) {
        std::string first = get_list_file_token(line, 0);
        if (autonumber) build.add(first.c_str(), build.counter);
        else build.add_numbered_line(first.c_str(), get_list_file_token(line, 1).c_str(), build.directive);
    };
    if (cache) cache->read(relative_path, take);
    else read_list_file(relative_path, {true, autonumber == 0}, build.directive, take);
}

std::vector<ListedFolder> listed_folders;

static void build_from_folder(ListBuild &build)
{
    const WordList &list = word_lists[build.list];
    // The folder the loaders and the report name for the list.
    std::string folder = make_project_path(get_list_folder(list.name).c_str());
    std::string extension = list.extension;
    std::vector<std::string> names;
    for (const char *name = find_first_file(folder.c_str(), extension.c_str(), false); name != nullptr;
         name = find_next_file(false))
        names.push_back(name);
    close_file_listing();
    ListedFolder *listed = nullptr;
    if (prepare_run) {
        listed_folders.push_back({list.name, extension, folder, get_file_listing_error(), {}});
        listed = &listed_folders.back();
    }
    // Two files that give one word (names that differ in letter case only,
    // or only after the first full stop) would be one resource: a lookup
    // finds the first word, and the file that a name opens is either.
    std::unordered_map<std::string, std::string> file_of_word;
    for (const std::string &name : names) {
        std::string word = upper_text(name.substr(0, name.find('.')));
        // A file whose name begins with "." has no word to give.
        if (word.empty()) continue;
        auto first = file_of_word.emplace(word, name);
        if (!first.second) {
            show_compile_error(build.directive, "FILES '%s/%s' AND '%s/%s' BOTH BECOME THE WORD '%s' OF LIST '%s'",
                               escape_line_text(list.name).c_str(),
                               escape_line_text(first.first->second.c_str()).c_str(),
                               escape_line_text(list.name).c_str(), escape_line_text(name.c_str()).c_str(),
                               escape_line_text(word.c_str()).c_str(), escape_line_text(list.name).c_str());
        }
        build.add(word.c_str(), build.counter);
        if (listed) listed->files.push_back({name, word});
    }
}

static void build_from_index_list(int source, ListBuild &build)
{
    std::vector<std::string> paths = make_list_member_paths(source);
    create_datatables((int)paths.size());
    ListFileCache cache(false, build.directive);
    for (size_t i = 0; i < paths.size(); i++) {
        int label_counter = 0;
        int row_counter = 0;
        cache.read(paths[i], [&](const char *line) {
            std::string token = get_list_file_token(line, 0);
            if (token[0] == '.') {
                add_word_to_list(build.list, token.c_str() + 1, label_counter);
                label_counter++;
            } else if (token == "#DATA") {
                row_counter++;
            }
        });
        if (datatables != nullptr && (int)i < datatable_count) {
            datatables[i].values_per_row = -1;
            datatables[i].rows = row_counter;
            datatables[i].label_count = label_counter;
        }
    }
}

int build_word_list(int line_index, int source_kind, int autonumber, int doubling)
{
    MessageLine directive = get_message_line(line_index);
    const char *list_name = get_source_word(line_index, 1);
    int source = -1;
    if (source_kind == WORD_SOURCE_LIST_OF_FILES || source_kind == WORD_SOURCE_INDEX_LIST) {
        source = find_word_list(get_source_word(line_index, 3));
        if (source < 0)
            show_compile_error(directive, "ERROR! WORD LIST '%s' NOT FOUND FOR INDEX/FILE LISTING!",
                               escape_line_text(get_source_word(line_index, 3)).c_str());
    }

    int list = find_word_list(list_name);
    bool created = list < 0;
    if (created) {
        list = append_fresh_list(list_name, read_decimal_value(get_source_word(line_index, 2)), directive);
        if (source_kind == WORD_SOURCE_FOLDER) {
            copy_field(word_lists[list].extension, WORD_LIST_EXTENSION_SIZE, get_source_word(line_index, 3),
                       "EXTENSION", directive);
            word_lists[list].is_directory = 1;
        }
        pending_list_index = list;
        register_special_word_list(word_lists[list].name, list);
    }

    ListBuild build = {list, 0, doubling, directive};
    int result = line_index;
    switch (source_kind) {
    case WORD_SOURCE_INLINE: result = build_inline_words(line_index, build, autonumber); break;
    case WORD_SOURCE_TEXT_FILE:
        build_from_text_file((std::string(word_lists[list].name) + ".TXT").c_str(), build, autonumber);
        break;
    case WORD_SOURCE_FOLDER: build_from_folder(build); break;
    case WORD_SOURCE_LIST_OF_FILES:
        if (source >= 0) {
            ListFileCache cache(true, directive);
            for (const std::string &path : make_list_member_paths(source))
                build_from_text_file(path.c_str(), build, 1, &cache);
        }
        break;
    case WORD_SOURCE_INDEX_LIST:
        if (source >= 0) build_from_index_list(source, build);
        else create_datatables(0);
        break;
    default: break;
    }

    if (created) word_list_count++;
    pending_list_index = -1;
    return result;
}

void alphabetise_word_list(int line_index)
{
    const char *name = get_source_word(line_index, 1);
    int list_index = find_word_list(name);
    if (list_index < 0) {
        show_compile_error(get_message_line(line_index), "ERROR! WORD LIST '%s' NOT FOUND FOR ALPHABETISING!",
                           escape_line_text(name).c_str());
        return;
    }
    bool swap_values = strcmp(get_source_word(line_index, 2), "SWAP_VALUES_YES") == 0;
    WordList &list = word_lists[list_index];
    // Exchanging neighbours only while the left one is greater, until nothing
    // moves, is a stable sort by byte order; stable_sort gives the same order.
    std::vector<int> order(list.count);
    for (int i = 0; i < list.count; i++) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return strcmp(list.words[a].text, list.words[b].text) < 0; });
    std::vector<WordEntry> words(list.count);
    std::vector<int> values(list.count);
    for (int i = 0; i < list.count; i++) {
        words[i] = list.words[order[i]];
        values[i] = swap_values ? list.values[order[i]] : list.values[i];
    }
    for (int i = 0; i < list.count; i++) {
        list.words[i] = words[i];
        list.values[i] = values[i];
    }
}

void free_word_lists()
{
    for (int i = 0; i < word_list_count; i++) clear_word_list(i);
    free(word_lists);
    word_lists = nullptr;
    word_list_count = 0;
    word_list_capacity = 0;
    pending_list_index = -1;
    variable_list_index = constant_list_index = label_list_index = number_list_index = 0;
    offset_list_index = ignore_list_index = scripts_list_index = 0;
    compare_operation_list_index = math_comparative_list_index = math_operation_list_index = 0;
    label_list_exists = false;
    listed_folders.clear();
}

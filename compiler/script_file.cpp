// Writes the assembled program as the tokenised script file.
#include "compiler/script_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "compiler/listing.h"
#include "compiler/le32.h"
#include "core/files.h"
#include "core/log.h"
#include "core/unsaved_files.h"

#define SCRIPT_FILE_NAME "scriptfile.tsl"

// Integers go out through one small buffer: the program can be large, and
// a second copy of it in memory buys nothing.
struct IntegerWriter {
    ReplacementFile replacement;
    FILE *file;
    unsigned char buffer[65536];
    size_t used;
    bool failed;
};

static void put_integer(IntegerWriter &writer, int32_t value)
{
    if (writer.used + 4 > sizeof writer.buffer) {
        if (fwrite(writer.buffer, 1, writer.used, writer.file) != writer.used) writer.failed = true;
        writer.used = 0;
    }
    put_le32(writer.buffer + writer.used, value);
    writer.used += 4;
}

void write_script_file()
{
    int64_t S = script_start_count;
    int64_t L = assembled_line_count;
    int64_t A = count_program_arguments(nullptr);
    int64_t N = S + L + 3 * A;
    if (N > INT32_MAX - 4) {
        // No file could hold the counts in its header; the old one is kept.
        show_error_message("Could not allocate 'big_data'. Arse!");
        free_assembled_program();
        return;
    }
    IntegerWriter *writer = (IntegerWriter *)malloc(sizeof(IntegerWriter));
    if (!writer) {
        show_error_message("Could not allocate 'big_data'. Arse!");
        free_assembled_program();
        return;
    }
    // The old file stays until the new one is whole.
    writer->file = open_replacement_file(make_project_path(SCRIPT_FILE_NAME), &writer->replacement);
    if (!writer->file) {
        show_unwritten_file("Could not output 'scriptfile.tsl'. What gives?", make_project_path(SCRIPT_FILE_NAME));
        free(writer);
        free_assembled_program();
        return;
    }
    writer->used = 0;
    writer->failed = false;
    put_integer(*writer, (int32_t)N);
    put_integer(*writer, (int32_t)S);
    put_integer(*writer, (int32_t)L);
    put_integer(*writer, (int32_t)A);
    for (int64_t s = 0; s < S; s++) put_integer(*writer, script_starts[s]);
    for (int64_t l = 0; l < L; l++) put_integer(*writer, assembled_lines[l].argument_count);
    for (int64_t a = 0; a < A; a++) {
        put_integer(*writer, assembled_arguments[a].T);
        put_integer(*writer, assembled_arguments[a].V);
        put_integer(*writer, assembled_arguments[a].B);
    }
    if (writer->used && fwrite(writer->buffer, 1, writer->used, writer->file) != writer->used) writer->failed = true;
    if (writer->failed) abandon_replacement_file(&writer->replacement);
    else if (!commit_replacement_file(&writer->replacement)) writer->failed = true;
    if (writer->failed)
        show_unwritten_file("Could not output 'scriptfile.tsl'. What gives?", make_project_path(SCRIPT_FILE_NAME));
    free(writer);
    free_assembled_program();
}

// Writes the assembled program as the tokenised script file.
#include "compiler/script_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "compiler/listing.h"
#include "core/files.h"
#include "core/log.h"

#define SCRIPT_FILE_NAME "scriptfile.tsl"

static void put_le32(unsigned char *out, int32_t value) {
    uint32_t bits = (uint32_t)value;
    out[0] = (unsigned char)(bits & 0xFF);
    out[1] = (unsigned char)((bits >> 8) & 0xFF);
    out[2] = (unsigned char)((bits >> 16) & 0xFF);
    out[3] = (unsigned char)((bits >> 24) & 0xFF);
}

void write_script_file() {
    int64_t S = script_start_count;
    int64_t L = assembled_line_count;
    int64_t A = count_program_arguments(nullptr);
    int64_t N = S + L + 3 * A;
    if (N > INT32_MAX - 4) {
        show_error_message("Could not allocate 'big_data'. Arse!");
        free_assembled_program();
        return;
    }
    size_t bytes = (size_t)(4 + N) * 4;
    unsigned char *big_data = (unsigned char *)malloc(bytes);
    ProgramArgument *triples = (ProgramArgument *)malloc(sizeof(ProgramArgument) * (size_t)(A ? A : 1));
    if (!big_data || !triples) {
        // The old file is kept rather than replaced by a partial one.
        show_error_message("Could not allocate 'big_data'. Arse!");
        free(big_data);
        free(triples);
        free_assembled_program();
        return;
    }
    count_program_arguments(triples);
    unsigned char *at = big_data;
    put_le32(at, (int32_t)N), at += 4;
    put_le32(at, (int32_t)S), at += 4;
    put_le32(at, (int32_t)L), at += 4;
    put_le32(at, (int32_t)A), at += 4;
    for (int64_t s = 0; s < S; s++) put_le32(at, script_starts[s]), at += 4;
    for (int64_t l = 0; l < L; l++) put_le32(at, assembled_lines[l].argument_count), at += 4;
    for (int64_t a = 0; a < A; a++) {
        put_le32(at, triples[a].T), at += 4;
        put_le32(at, triples[a].V), at += 4;
        put_le32(at, triples[a].B), at += 4;
    }
    free(triples);

    FILE *file = open_file(make_project_path(SCRIPT_FILE_NAME), "wb");
    if (!file) {
        show_error_message("Could not output 'scriptfile.tsl'. What gives?");
    } else {
        size_t written = fwrite(big_data, 1, bytes, file);
        if (fclose(file) != 0 || written != bytes)
            show_error_message("Could not output 'scriptfile.tsl'. What gives?");
    }
    free(big_data);
    free_assembled_program();
}

// Reads the tokenised script file back into the program the interpreter
// runs. The file is outside input: every count is checked against the size
// and every script start against the program before any of it is used, so a
// damaged file leaves no program rather than garbage. A bad jump target or
// script in one line is no damage to the file: the compiler names it, and
// the interpreter refuses the line when it runs, so the other scripts run.
#include "runtime/script_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "compiler/le32.h"
#include "runtime/file_image.h"
#include "runtime/interpreter.h"

// Shared empty lookup for when no program is loaded. It has static storage, so free_script_data
// compares against it before freeing.
static int32_t no_script_lookup[1] = {0};

ProgramLine *scr = nullptr;
int32_t *scr_lookup = no_script_lookup;
int32_t program_line_count = 0;
int32_t program_script_count = 0;

// One block holds the arguments of all lines. Each line points into it, so it is freed once, and
// no line frees its own part.
static ProgramArgument *all_arguments = nullptr;

// Also the cleanup for a load that stops half way: pointers not yet allocated are null, which free
// ignores.
void free_script_data()
{
    free_decoded_program();
    free(scr);
    free(all_arguments);
    if (scr_lookup != no_script_lookup) free(scr_lookup);
    scr = nullptr;
    all_arguments = nullptr;
    scr_lookup = no_script_lookup;
    program_line_count = 0;
    program_script_count = 0;
}

static bool refuse_script_file(const char *reason)
{
    show_error_format("'SCRIPTFILE.TSL' is damaged (%s). No script is loaded.", reason);
    free_script_data();
    return false;
}

bool load_script_image(const unsigned char *bytes, long size)
{
    // The old program goes before the new image is checked, so a refused image leaves no program
    // instead of the previous one.
    free_script_data();
    if (size < 16) return refuse_script_file("shorter than its header");
    // The counts are widened to 64 bits so that the sums and products below cannot overflow.
    int64_t N = get_le32(bytes);
    int64_t S = get_le32(bytes + 4);
    int64_t L = get_le32(bytes + 8);
    int64_t A = get_le32(bytes + 12);
    if (N < 0 || S < 0 || L < 0 || A < 0) return refuse_script_file("negative counts");
    // N counts the 32-bit words after the header: one per script, one per line, three per
    // argument. With S = 2, L = 3 and A = 4, N must be 17 and the image at least 84 bytes long;
    // extra bytes are ignored.
    if (N != S + L + 3 * A) return refuse_script_file("its counts do not add up");
    if (16 + 4 * N > (int64_t)size) return refuse_script_file("shorter than its counts say");

    const unsigned char *starts = bytes + 16;
    const unsigned char *counts = starts + 4 * S;
    const unsigned char *triples = counts + 4 * L;

    int32_t previous_start = 0;
    for (int64_t s = 0; s < S; s++) {
        int32_t start = get_le32(starts + 4 * s);
        // A script ends where the next one starts, so starts may not decrease. Equal starts make
        // an empty script, and a start equal to L is an empty script at the end. Beginning from 0
        // also rejects negative starts.
        if (start < previous_start || start > L) return refuse_script_file("a script start outside the program");
        previous_start = start;
    }
    int64_t argument_total = 0;
    for (int64_t l = 0; l < L; l++) {
        int32_t count = get_le32(counts + 4 * l);
        if (count < 0) return refuse_script_file("a negative argument count");
        argument_total += count;
    }
    // This match is what lets the unpacking loop below walk the triples without a bounds test.
    if (argument_total != A) return refuse_script_file("its argument counts do not add up");

    // malloc may return null for size 0, which would look like a failure, so room for one element
    // is requested at least.
    scr = (ProgramLine *)malloc(sizeof(ProgramLine) * (size_t)(L ? L : 1));
    if (!scr) {
        show_error_message("Could not allocate 'scr' script data memory.");
        free_script_data();
        return false;
    }
    // Kept in a local until it is known to be good, so scr_lookup never becomes null.
    int32_t *lookup = (int32_t *)malloc(sizeof(int32_t) * (size_t)(S + 1));
    if (!lookup) {
        show_error_message("Could not allocate 'scr_lookup' script lookup memory.");
        free_script_data();
        return false;
    }
    scr_lookup = lookup;
    all_arguments = (ProgramArgument *)malloc(sizeof(ProgramArgument) * (size_t)(A ? A : 1));
    if (!all_arguments) {
        show_error_message("Could not allocate 'big_data' when loading! Arse!");
        free_script_data();
        return false;
    }
    for (int64_t s = 0; s < S; s++) scr_lookup[s] = get_le32(starts + 4 * s);
    scr_lookup[S] = (int32_t)L;

    int64_t next = 0;
    for (int64_t l = 0; l < L; l++) {
        ProgramLine &line = scr[l];
        line.argument_count = get_le32(counts + 4 * l);
        // Argument counts of 2, 0 and 3 place the lines at offsets 0, 2 and 2.
        line.arguments = all_arguments + next;
        line.command_index = -1;
        for (int32_t a = 0; a < line.argument_count; a++, next++) {
            const unsigned char *triple = triples + 12 * next;
            ProgramArgument &argument = line.arguments[a];
            argument.T = get_le32(triple);
            argument.V = get_le32(triple + 4);
            argument.B = get_le32(triple + 8);
            if (argument.T == LIST_COMMAND) line.command_index = a;
        }
    }
    program_line_count = (int32_t)L;
    program_script_count = (int32_t)S;
    decode_program();
    return true;
}

bool load_script_file(const char *file_name)
{
    free_script_data();
    unsigned char *bytes = nullptr;
    long size = 0;
    FileImageResult result = read_project_file_image(file_name, &bytes, &size);
    if (result == FILE_IMAGE_MISSING) return true;
    if (result == FILE_IMAGE_FAILED) {
        refuse_script_file("it cannot be read");
        return false;
    }
    // The result is dropped because a refusal has already been reported, and this function returns
    // true only for a missing file. False therefore covers success as well.
    load_script_image(bytes, size);
    free(bytes);
    return false;
}

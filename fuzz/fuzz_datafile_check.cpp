// libFuzzer target: the input as a media datafile, checked and, when whole,
// loaded by Allegro's own loader.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/datafiles.h"

static std::string input_path;

static bool make_input_file()
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
    char name[] = "/tmp/fuzz_datafile_check_XXXXXX";
    int descriptor = mkstemp(name);
    if (descriptor < 0) return false;
    close(descriptor);
    input_path = name;
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = make_input_file();
    if (!ready) return 0;
    FILE *file = fopen(input_path.c_str(), "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    if (is_whole_datafile(input_path.c_str())) {
        DATAFILE *datafile = load_datafile(input_path.c_str());
        if (datafile) unload_datafile(datafile);
    }
    return 0;
}

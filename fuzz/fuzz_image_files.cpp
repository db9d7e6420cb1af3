// libFuzzer target of the sprite image readers: the input is written to a
// temporary file and read back as a BMP, a PCX and a TGA.
#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool installed = false;
    if (!installed) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(32);
        installed = true;
    }
    for (const char *extension : {"bmp", "pcx", "tga"}) {
        std::string path = "/tmp/fuzz_image_" + std::to_string(getpid()) + "." + extension;
        FILE *file = fopen(path.c_str(), "wb");
        if (!file) return 0;
        fwrite(data, 1, size, file);
        fclose(file);
        char reason[IMAGE_REASON_SIZE];
        if (BITMAP *image = load_image_file(path.c_str(), reason, sizeof reason)) destroy_bitmap(image);
        remove(path.c_str());
    }
    return 0;
}

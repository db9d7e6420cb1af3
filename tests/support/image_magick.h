// The tests that make their pictures with ImageMagick look its convert up
// here; /usr/local/bin may hold something else of that name.
#pragma once
#include <cstdlib>
#include <string>
#include <unistd.h>

// The path of ImageMagick's convert (or magick), or "" when neither is there.
inline std::string image_magick()
{
    for (const char *path : {"/usr/bin/convert", "/usr/bin/magick"}) {
        if (access(path, X_OK) != 0) continue;
        std::string check = std::string(path) + " -version 2>/dev/null | grep -q ImageMagick";
        if (system(check.c_str()) == 0) return path;
    }
    return "";
}

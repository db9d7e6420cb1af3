/*
 * Runs an external ImageMagick program to draw test pictures and keeps each one in a folder beside
 * the test binary, named by a hash of the request. A request looks there first and runs the tool
 * only when its picture is absent. Either way the caller gets a copy, so changing that file leaves
 * the kept picture as it was.
 */
#include "tests/support/image_magick.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/tool_runs.h"

std::string image_magick()
{
    // Searched once per process, at the first call; an empty result is kept as well.
    static std::string found = [] {
        for (const char *path : {"/usr/bin/convert", "/usr/bin/magick"}) {
            if (access(path, X_OK) != 0) continue;
            // The pipeline's status is grep's, so 0 means the version text named ImageMagick, not
            // merely that the program ran.
            std::string check = std::string(path) + " -version 2>/dev/null | grep -q ImageMagick";
            if (system(check.c_str()) == 0) return std::string(path);
        }
        return std::string();
    }();
    return found;
}

namespace {

// Beside the programs, so that a new build draws every picture afresh.
std::string cache_folder()
{
    std::string binary = ARCADE_BINARY;
    return binary.substr(0, binary.rfind('/')) + "/test_images";
}

std::string cache_name(const std::string &arguments, const std::string &format)
{
    // 64-bit FNV-1a, which gives the same name in every process. The newline keeps "a" with "bc"
    // apart from "ab" with "c".
    uint64_t hash = 1469598103934665603ULL;
    for (char c : arguments + "\n" + format) {
        hash ^= (unsigned char)c;
        hash *= 1099511628211ULL;
    }
    char name[32];
    snprintf(name, sizeof name, "%016llx", (unsigned long long)hash);
    return name;
}

bool copy_file(const std::string &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << bytes.str();
    return (bool)out.flush();
}

}  // namespace

::testing::AssertionResult make_image(const std::string &arguments, const std::string &format, const std::string &path)
{
    std::string folder = cache_folder();
    std::string picture = folder + "/" + cache_name(arguments, format) + "." + format;
    // A picture gets this name only by the rename below, once it is completely drawn, so a
    // readable one is whole.
    if (access(picture.c_str(), R_OK) != 0) {
        std::string tool = image_magick();
        if (tool.empty()) return ::testing::AssertionFailure() << "ImageMagick's convert is not installed";
        mkdir(folder.c_str(), 0755);
        // Tests drawing the same picture side by side each draw their own
        // and the last rename wins: the pictures are the same.
        std::string drawing = picture + "." + std::to_string(getpid()) + ".part";
        ::testing::AssertionResult drawn = tool_succeeds(tool + " " + arguments + " '" + format + ":" + drawing + "'");
        if (drawn && rename(drawing.c_str(), picture.c_str()) != 0)
            drawn = ::testing::AssertionFailure() << "the picture could not be renamed to " << picture;
        if (!drawn) {
            // Nothing stays under the final name after a failure, so the next request draws again.
            std::remove(drawing.c_str());
            return drawn;
        }
    }
    if (!copy_file(picture, path))
        return ::testing::AssertionFailure() << "the picture could not be copied to " << path;
    return ::testing::AssertionSuccess();
}

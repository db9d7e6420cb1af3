// What the card can do: the GL version and the extension names, read once
// after the OpenGL screen opens, and the extension report of debug runs.
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"
#include "render/screen.h"

char *gl_version_text = nullptr;
int gl_major_version = 0;
int gl_minor_version = 0;
// A heap array of heap strings; the first gl_extension_count entries are set. The array and each
// string are freed separately.
static char **gl_extensions = nullptr;

int gl_extension_count = 0;

// The extra byte carries the terminating zero. The caller owns the copy and releases it with free.
static char *copy_text(const char *text)
{
    size_t length = std::strlen(text);
    char *copy = (char *)std::malloc(length + 1);
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Puts everything back to the start state, so it may run twice or before any read: a count of 0
// skips the loop and free ignores null. The names go before the array that points to them.
void free_gl_capabilities()
{
    std::free(gl_version_text);
    gl_version_text = nullptr;
    for (int i = 0; i < gl_extension_count; i++) std::free(gl_extensions[i]);
    std::free(gl_extensions);
    gl_extensions = nullptr;
    gl_extension_count = 0;
    gl_major_version = 0;
    gl_minor_version = 0;
}

// Replaces whatever an earlier read left. Null strings count as empty, giving version 0.0 and no
// extensions. The version passed in must not be gl_version_text itself, which is freed first.
void read_gl_capability_strings(const char *version, const char *extensions)
{
    free_gl_capabilities();
    if (!version) version = "";
    if (!extensions) extensions = "";
    gl_version_text = copy_text(version);

    // "1.5.0 vendor text": the numbers before the first and second '.' of the
    // first word, each 0 when the piece starts with no number.
    char working[GL_VERSION_COPY_SIZE];
    std::snprintf(working, sizeof working, "%s", version);
    // Cutting at the first space keeps a '.' in the vendor text from being taken for the
    // version's. Without a space this only rewrites the terminator.
    working[std::strcspn(working, " ")] = '\0';
    char *first_dot = std::strchr(working, '.');
    // atoi stops at the first character that is no digit: "1.5.0" gives 1 here, and "5.0" after
    // the dot gives 5.
    gl_major_version = std::atoi(working);
    gl_minor_version = first_dot ? std::atoi(first_dot + 1) : 0;

    // strtok_r writes into the string it splits, so it gets a copy. It also skips runs of spaces,
    // so no empty name is stored.
    char *names = copy_text(extensions);
    trim_whitespace(names);
    int capacity = 0;
    char *save = nullptr;
    for (char *name = strtok_r(names, " ", &save); name; name = strtok_r(nullptr, " ", &save)) {
        if (gl_extension_count == capacity) {
            capacity = capacity ? capacity * 2 : 64;
            gl_extensions = (char **)std::realloc(gl_extensions, capacity * sizeof(char *));
        }
        gl_extensions[gl_extension_count++] = copy_text(name);
    }
    std::free(names);
}

// Needs a current GL context: without one glGetString returns null, which is read as an empty
// string.
void query_gl_capabilities()
{
    read_gl_capability_strings((const char *)glGetString(GL_VERSION), (const char *)glGetString(GL_EXTENSIONS));
}

// Judges by the stored version and names, so they must be read first. Version 1.2 fails, 1.3 and
// 2.0 pass. The argument decides only whether a capable card uses multitexture, not whether it
// counts as capable.
void settle_multitexture_capability(unsigned char opengl13)
{
    bool version_ok = gl_major_version > 1 || (gl_major_version == 1 && gl_minor_version >= 3);
    if (has_gl_extension("GL_ARB_texture_env_combine") && has_gl_extension("GL_ARB_multitexture") && version_ok) {
        multitexture_capable = 1;
        use_multitexture = opengl13 ? 1 : 0;
    } else {
        multitexture_capable = 0;
        use_multitexture = 0;
    }
}

// Compares whole names, so a name that merely begins another one does not match.
bool has_gl_extension(const char *name)
{
    for (int i = 0; i < gl_extension_count; i++)
        if (std::strcmp(gl_extensions[i], name) == 0) return true;
    return false;
}

// A failed open and a failed commit both end at the message; only a committed file returns early.
void write_gl_extension_report()
{
    ReplacementFile replacement;
    FILE *file = open_replacement_file("OpenGL_Extension.txt", &replacement);
    if (file) {
        std::fprintf(file, "%s\n\n", gl_version_text ? gl_version_text : "");
        for (int i = 0; i < gl_extension_count; i++) std::fprintf(file, "%s\n", gl_extensions[i]);
        std::fprintf(file, "\n");
        if (commit_replacement_file(&replacement)) return;
    }
    show_unwritten_file("Cannot output Opengl Extension information!", "OpenGL_Extension.txt");
}

// ALSA's own complaints. Allegro's digital sound opens ALSA's default device
// through libasound, whose error handler writes every failed step to
// standard error ("ALSA lib confmisc.c:...: cannot find card '0'", about
// eight lines on a machine without a sound card). The sound layer says in a
// line of its own that the run goes on without sound, so those lines are
// noise the user would have to read past: they are dropped here.
//
// The handler is set through the library the Allegro module has loaded, so
// the build needs neither ALSA's headers nor a link to it; a machine
// without libasound has nothing to quiet.
#include <dlfcn.h>

#include "platform/sound_internal.h"

extern "C" {
typedef void (*AlsaErrorHandler)(const char *file, int line, const char *function, int error, const char *format, ...);
typedef int (*SetAlsaErrorHandler)(AlsaErrorHandler handler);

static void drop_alsa_error(const char *, int, const char *, int, const char *, ...) {}
}

void quiet_alsa_errors()
{
    static bool quieted = false;
    if (quieted) return;
    quieted = true;
    // Kept open for the run: the handler must outlive every ALSA call.
    void *library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    SetAlsaErrorHandler set_handler = (SetAlsaErrorHandler)dlsym(library, "snd_lib_error_set_handler");
    if (set_handler) set_handler(drop_alsa_error);
}

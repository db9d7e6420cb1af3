#include "platform/gl_driver_settings.h"

#include <cstdlib>

void prepare_gl_driver_settings()
{
    // Mesa's on-disk shader cache runs a thread of its own at nice 19. The
    // last thread out of a process tears its address space down, and at
    // the run's end that was nearly always this one: on a loaded machine it
    // took seconds to be given the processor, and a run that had saved and
    // left in a tenth of a second was gone only 2 to 16 s later. The
    // shaders of a GL 1.x screen are few and compile in milliseconds. A
    // user's own setting is kept.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}

#include "core/stop_points.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

void stop_here_if_asked(const char *point)
{
    const char *asked = getenv("ARCADE_STOP_AT");
    if (asked && strcmp(asked, point) == 0) raise(SIGKILL);
}

/*
 * Compares the caller's point with one environment variable, read afresh at each call, and signals
 * its own process only on an exact match.
 */
#include "core/stop_points.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

static const char PAUSE_PREFIX[] = "pause:";

void stop_here_if_asked(const char *point)
{
    const char *asked = getenv("ARCADE_STOP_AT");
    if (!asked) return;
    if (strcmp(asked, point) == 0) raise(SIGKILL);
    if (strncmp(asked, PAUSE_PREFIX, sizeof PAUSE_PREFIX - 1) == 0 &&
        strcmp(asked + sizeof PAUSE_PREFIX - 1, point) == 0)
        raise(SIGSTOP);
}

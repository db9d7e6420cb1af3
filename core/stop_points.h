// Named points at which a run can be made to stop dead, as a kill -9 or a
// power cut would stop it: the tests of what a stopped run leaves behind
// name a point in ARCADE_STOP_AT instead of timing a kill. "pause:<point>"
// holds the process there instead (SIGSTOP, until SIGCONT), so that a test
// can start a second run while the first stands at that very point.
#pragma once

// Raises SIGKILL (or SIGSTOP) on the process when ARCADE_STOP_AT names
// this point.
void stop_here_if_asked(const char *point);

// The state a run keeps in a project folder (its saves, hiscore tables, the
// editor's counters) is rewritten by every run, so git does not track it;
// its first copies ship in the project's "defaults" folder instead.
#pragma once

// Copies each file of "<project>/defaults" into the project folder where
// the project has no file of that name (in any case); a file already there
// is the user's and stays. Says on standard error what it could not copy;
// false then.
bool place_shipped_defaults(const char *project);

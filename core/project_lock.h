// One prepare of a project at a time. A prepare (arcade_prepare, and the
// packing at the end of a run that outputs datafiles) stages its files
// beside their places, recovers what a stopped prepare left and packs in a
// folder of its own; a second prepare of the same project running meanwhile
// would take the first one's staged files for a stopped prepare's and
// remove them. The lock is flock on the project folder itself: no lock file
// appears in the project, and the system lets go of it when the process
// ends, however it ends, so a killed prepare never leaves it held.
#pragma once

// Takes the lock on the folder for this process, waiting for another
// process that holds it; the wait is said once on standard error, as
// "<program>: waiting for another prepare of '<folder>' to end". Takes
// nest: the lock goes with the last release. False (and nothing held) when
// the folder cannot be opened.
bool take_project_lock(const char *folder);
void release_project_lock();
bool holds_project_lock();

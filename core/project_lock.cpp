/*
 * Holds an advisory flock on the project folder through one descriptor, with a depth count so that
 * nested takes and releases pair up. Only the first take opens and locks; while the lock is held,
 * further takes just count and do not look at their folder argument.
 */
#include "core/project_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/files.h"
#include "core/terminal_text.h"

static int lock_descriptor = -1;
static int lock_depth = 0;

bool take_project_lock(const char *folder)
{
    if (lock_depth > 0) {
        lock_depth++;
        return true;
    }
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(folder, resolved, sizeof resolved);
    // Not inherited by the programs a prepare runs: a dat still running
    // after its prepare died must not hold the project.
    int descriptor = open(resolved, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    int taken;
    // Tries without blocking first, so that the waiting message appears only when another holder
    // exists. A signal that interrupts either call just repeats it.
    while ((taken = flock(descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (taken != 0 && errno == EWOULDBLOCK) {
        print_to_terminal("%s: waiting for another prepare of '%s' to end\n", program_invocation_short_name, folder);
        while ((taken = flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {}
    }
    if (taken != 0) {
        close(descriptor);
        return false;
    }
    lock_descriptor = descriptor;
    lock_depth = 1;
    return true;
}

void release_project_lock()
{
    // A release without a take does nothing.
    if (lock_depth == 0 || --lock_depth > 0) return;
    flock(lock_descriptor, LOCK_UN);
    close(lock_descriptor);
    lock_descriptor = -1;
}

bool holds_project_lock() { return lock_depth > 0; }

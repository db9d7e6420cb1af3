/*
 * Follows a running program through the small record file it rewrites as it polls its input. A
 * snapshot of the record is read and decoded, and the wait repeats this until the count is
 * reached, the child has ended or the guard time is over. A child found ended is reaped here, so
 * its status must be taken from the result and not waited for again.
 */
#include "tests/support/input_polls.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const int RECORD_FIELDS = 6;

bool read_record_bytes(const std::string &path, unsigned char *bytes, size_t size)
{
    int file = open(path.c_str(), O_RDONLY);
    if (file < 0) return false;
    ssize_t got = pread(file, bytes, size, 0);
    close(file);
    // A short read is a failure, so a file that is still empty gives no record.
    return got == (ssize_t)size;
}

}  // namespace

double seconds_now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

std::string make_input_poll_file()
{
    char name[] = "/tmp/arcade_input_polls_XXXXXX";
    int file = mkstemp(name);
    if (file < 0) return "";
    close(file);
    return name;
}

bool read_input_polls(const std::string &path, InputPollRecord *record)
{
    *record = InputPollRecord();
    if (path.empty()) return false;
    // The program rewrites the record while it is read: two reads that agree
    // are one whole record.
    unsigned char bytes[RECORD_FIELDS * 4], again[RECORD_FIELDS * 4];
    if (!read_record_bytes(path, bytes, sizeof bytes)) return false;
    for (;;) {
        if (!read_record_bytes(path, again, sizeof again)) return false;
        if (memcmp(bytes, again, sizeof bytes) == 0) break;
        memcpy(bytes, again, sizeof bytes);
    }
    unsigned long fields[RECORD_FIELDS];
    for (int f = 0; f < RECORD_FIELDS; f++) {
        // Least significant byte first: the bytes 2C 01 00 00 give 44 + 1 * 256 = 300.
        const unsigned char *b = bytes + f * 4;
        fields[f] =
            (unsigned long)b[0] | (unsigned long)b[1] << 8 | (unsigned long)b[2] << 16 | (unsigned long)b[3] << 24;
    }
    record->polls = (long)fields[0];
    record->presses = (long)fields[1];
    record->held = (long)fields[2];
    record->latest_press = (long)fields[3];
    record->mouse_x = (int)(unsigned int)fields[4];
    record->mouse_y = (int)(unsigned int)fields[5];
    return true;
}

bool wait_for_input_polls(const std::string &path, pid_t pid, long polls, int *ended)
{
    *ended = -1;
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    for (;;) {
        InputPollRecord record;
        // The record is looked at before the child, so a program that reached the count and then
        // ended still gives true, with its status left for the caller to collect.
        if (read_input_polls(path, &record) && record.polls >= polls) return true;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            *ended = status;
            return false;
        }
        if (seconds_now() > give_up) return false;
        usleep(1000);
    }
}

// Guards against a hang, never a measure of speed: a test that waits on
// something, or runs code that could loop for ever, gives up after this
// long and says what it waited for. Only a hang takes so long: the
// slowest test's work under the sanitizers on a machine loaded several
// times over takes a fraction of it. It stays below CTest's own limit per
// test (ARCADE_TEST_TIMEOUT), so that the guard, which names what hung,
// ends a hung test before CTest does.
#pragma once

const unsigned HANG_GUARD_SECONDS = 180;

#include <csignal>
#include <cstring>
#include <unistd.h>

// Ends the test program while it lives, saying what waited, once the guard's
// time has passed: for code that could wait for ever on something outside
// it (a pipe planted where a file should be), so that such a wait fails the
// test instead of stopping the whole run. The text must outlive the guard.
class HangAlarm {
public:
    explicit HangAlarm(const char *what)
    {
        waited_for() = what;
        signal(SIGALRM, say_and_end);
        alarm(HANG_GUARD_SECONDS);
    }
    ~HangAlarm()
    {
        alarm(0);
        signal(SIGALRM, SIG_DFL);
    }

private:
    static const char *&waited_for()
    {
        static const char *what = "";
        return what;
    }
    static void say_and_end(int)
    {
        static const char said[] = "\nthe hang guard ended the test: it waited on ";
        if (write(2, said, sizeof said - 1) < 0 || write(2, waited_for(), strlen(waited_for())) < 0 ||
            write(2, "\n", 1) < 0) {}
        _exit(1);
    }
};

// The fuzzer ends an input that outlives its -timeout from a SIGALRM
// handler, which writes its report from inside the interrupted input: it
// allocates memory, writes through stdio and symbolizes a stack. The
// alarm lands anywhere, inside the sanitizer's allocator too (a loaded
// machine makes an input slow precisely while the allocator recycles its
// quarantine and maps memory under its locks); a handler that then needs
// the lock the input holds waits for ever, and the run hangs after its
// "ALARM" line until CTest kills it without a word. This watchdog is a
// thread that takes no lock (no allocation, no stdio): once an input has
// outlived the fuzzer's limit by far more than its report takes, it
// writes the input out beside the fuzzer's own artifacts, says so, and
// ends the run with the fuzzer's timeout exit code.
#include <sanitizer/common_interface_defs.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "fuzz/fuzz_support.h"

namespace {

std::atomic<long long> input_started_ns{0};  // 0 between inputs
std::atomic<const uint8_t *> input_data{nullptr};
std::atomic<size_t> input_size{0};
long long watch_seconds = 0;  // 0: the fuzzer has no limit, nor has the watchdog
int timeout_exit_code = 70;   // the fuzzer's own default for -timeout_exitcode
char artifact_path[4096];

long long monotonic_ns()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void write_all(int file, const char *bytes, size_t size)
{
    while (size > 0) {
        ssize_t written = write(file, bytes, size);
        if (written <= 0) return;
        bytes += written;
        size -= (size_t)written;
    }
}

void say(const char *text) { write_all(2, text, strlen(text)); }

// A number as text without stdio, into a buffer of 24 bytes.
const char *number_text(long long value, char *buffer)
{
    char *end = buffer + 23, *at = end;
    *end = '\0';
    bool negative = value < 0;
    unsigned long long rest = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do {
        *--at = (char)('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative) *--at = '-';
    return at;
}

void end_the_run(long long seconds)
{
    // A report of the fuzzer's or of a sanitizer's that had begun holds the
    // crash state; either way it has not ended, and the run must.
    bool report_begun = !__sanitizer_acquire_crash_state();
    char number[24];
    say("\n==");
    say(number_text(getpid(), number));
    say("== fuzz watchdog: an input has run for ");
    say(number_text(seconds, number));
    say(" s, far past the fuzzer's limit, and ");
    say(report_begun ? "the report that began has not ended" : "the fuzzer's timeout report never came");
    say(" (its alarm handler is blocked, as on a lock the interrupted input holds)\n");
    const uint8_t *data = input_data.load();
    int file = artifact_path[0] ? open(artifact_path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (file >= 0) {
        if (data) write_all(file, (const char *)data, input_size.load());
        close(file);
        say("==fuzz watchdog: the input is written to ");
        say(artifact_path);
        say("\nSUMMARY: libFuzzer: timeout\n");
    } else {
        say("==fuzz watchdog: the input could not be written out\nSUMMARY: libFuzzer: timeout\n");
    }
    _exit(timeout_exit_code);
}

void *watch(void *)
{
    for (;;) {
        sleep(1);
        long long started = input_started_ns.load();
        if (started == 0) continue;
        long long seconds = (monotonic_ns() - started) / 1000000000LL;
        if (seconds >= watch_seconds && input_started_ns.load() == started) end_the_run(seconds);
    }
    return nullptr;
}

// The value of the last "-name=" flag, or nullptr.
const char *flag_value(int argc, char **argv, const char *name)
{
    const char *found = nullptr;
    size_t length = strlen(name);
    for (int i = 1; i < argc; i++)
        if (argv[i][0] == '-' && strncmp(argv[i] + 1, name, length) == 0 && argv[i][1 + length] == '=')
            found = argv[i] + 2 + length;
    return found;
}

}  // namespace

void start_input_watchdog(int argc, char **argv)
{
    const char *timeout = flag_value(argc, argv, "timeout");
    long long limit = timeout ? atoll(timeout) : 1200;  // the fuzzer's default
    if (limit <= 0) return;
    const char *code = flag_value(argc, argv, "timeout_exitcode");
    if (code) timeout_exit_code = atoi(code);
    // The fuzzer looks at an input every limit / 2 + 1 s and reports at
    // most then; its report (a stack symbolized on a loaded machine) gets
    // a minute more.
    watch_seconds = 2 * limit + 60;
    const char *prefix = flag_value(argc, argv, "artifact_prefix");
    char number[24];
    snprintf(artifact_path, sizeof artifact_path, "%stimeout-unreported-%s", prefix ? prefix : "",
             number_text(getpid(), number));
    // The thread takes no signal: the fuzzer's alarm must reach the input.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, watch, nullptr) == 0) pthread_detach(thread);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void fuzz_watch_input(const uint8_t *data, size_t size)
{
    input_data.store(data);
    input_size.store(size);
    input_started_ns.store(monotonic_ns());
}

void fuzz_unwatch_input() { input_started_ns.store(0); }

// Default options of the sanitizers for every program of a sanitizer build,
// so that a test run from CTest, from its discovery or by hand behaves alike
// without the environment set. The environment's own options still win.
// A fuzz target frees memory between inputs millions of times. The
// allocator's periodic hand-back of free pages to the system (every 5 s by
// default) and the recycling of a large quarantine then land in whichever
// input runs at that moment, and on a loaded machine pass the fuzzer's
// one-second limit for an input that itself takes milliseconds.
#ifdef ARCADE_FUZZ_TARGET
#define ARCADE_FUZZ_ALLOCATOR_OPTIONS ":allocator_release_to_os_interval_ms=-1:quarantine_size_mb=64"
#else
#define ARCADE_FUZZ_ALLOCATOR_OPTIONS ""
#endif

// The runtime's record of each thread's dynamic TLS blocks (those of the GL
// driver, loaded with dlopen) guesses a block's bounds from a header that
// this C library no longer writes. When a block happens to sit 16 bytes into
// a page, it reads a made-up range, and the leak check at exit crashes while
// scanning it ("Tracer caught signal 11"): on a loaded machine, about one
// program exit in twenty. Without the record the blocks are still found as
// heap chunks through the thread's table of blocks.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0" ARCADE_FUZZ_ALLOCATOR_OPTIONS;
}

extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0:suppressions=" ARCADE_LSAN_SUPPRESSIONS;
}

// The leak check runs at exit, after the GL driver and the sound library's
// plugins have been unloaded: their frames would show as an unknown module,
// which no suppression can name, and a leak of ours below them could not be
// told apart. In a sanitizer build a loaded library therefore stays loaded.
extern "C" int dlclose(void *) { return 0; }

// Guards against a hang, never a measure of speed: a test that waits on
// something, or runs code that could loop for ever, gives up after this
// long and says what it waited for. Only a hang takes so long: the
// slowest test's work under the sanitizers on a machine loaded several
// times over takes a fraction of it. It stays below CTest's own limit per
// test (ARCADE_TEST_TIMEOUT), so that the guard, which names what hung,
// ends a hung test before CTest does.
#pragma once

const unsigned HANG_GUARD_SECONDS = 180;

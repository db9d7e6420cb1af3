// The devices the input tests of this folder feed to the input seam, as each
// test sets them. One object for the whole program: every fixture clears it
// and feeds it in its SetUp, so no test sees another's keys.
#pragma once
#include "core/input.h"

inline RawInput devices;

// libFuzzer target: any bytes as a "%s.dem" demo file, loaded into a slot and
// played back to its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/demos.h"
#include "core/player_controls.h"
#include "fuzz/fuzz_support.h"

FUZZ_TARGET
{
    fuzz_write_input("zentha/fuzz.dem", data, size);
    reset_demo_slots();
    load_demo(0, "fuzz");
    const DemoSlot &slot = demo_slots[0];
    if (slot.recording || slot.playing || slot.frame_count < 0 || slot.frame_count > slot.capacity) abort();
    request_demo_playback(0);
    // One step past the last frame, and at most a few thousand.
    int steps = slot.frame_count < 4000 ? slot.frame_count + 1 : 4000;
    unsigned answers = 0;
    for (int step = 0; step < steps; step++) {
        update_demo_slots();
        for (int control = 0; control < CONTROL_COUNT; control++)
            answers += (unsigned)get_demo_playback_answer(0, control, DEMO_BIT_HELD) + 1u;
    }
    (void)answers;
    stop_demo_playback(0);
    save_demo(0, "fuzz_saved");
    reset_demo_slots();
}

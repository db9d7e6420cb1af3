// libFuzzer target: any bytes as a "%s.dem" demo file, loaded into a slot and
// played back to its end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/demos.h"
#include "core/log.h"
#include "core/player_controls.h"
#include "core/run_flags.h"

static void enter_work_folder()
{
    static bool entered = false;
    if (entered) return;
    char pattern[] = "/tmp/fuzz_demo_file_XXXXXX";
    const char *folder = mkdtemp(pattern);
    if (!folder || chdir(folder) != 0) abort();
    if (system("mkdir -p proj") != 0) abort();
    strcpy(project_name, "proj");
    set_message_box_mode(MESSAGE_BOX_RECORD);
    entered = true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    enter_work_folder();
    FILE *file = fopen("proj/fuzz.dem", "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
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
    clear_recorded_messages();
    return 0;
}

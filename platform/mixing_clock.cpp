// The mixing clock: what Allegro's mixer has made, counted in frames.
//
// Allegro says nothing of how far it has mixed, and the output's pace is
// the device's, not the steady clock's (a device that takes data as fast as
// it comes runs ahead of it). A voice's place moves on by exactly what is
// mixed, so one voice of the device's plays a silent loop at the mixing
// rate, unheard, and its place is the clock.
#include <allegro.h>
#include <cstring>

#include "platform/sound_internal.h"

// Two rings' time at the mixing rate (12 s): more than a feeder is held up.
#define CLOCK_FRAMES 524288

static SAMPLE *clock_loop = nullptr;
static int clock_voice = -1;
static int clock_place = 0;
static long long clock_frames = 0;

void start_mixing_clock()
{
    clock_loop = create_sample(8, 0, SOUND_MIX_RATE, CLOCK_FRAMES);
    if (!clock_loop) return;
    memset(clock_loop->data, 0x80, CLOCK_FRAMES);  // unsigned silence
    clock_loop->priority = 255;                    // no sound takes its voice
    clock_voice = allocate_voice(clock_loop);
    if (clock_voice < 0) {
        stop_mixing_clock();
        return;
    }
    // At the mixing rate it steps exactly one frame a frame.
    voice_set_volume(clock_voice, 0);
    voice_set_frequency(clock_voice, SOUND_MIX_RATE);
    voice_set_playmode(clock_voice, PLAYMODE_LOOP);
    clock_place = 0;
    clock_frames = 0;
    voice_start(clock_voice);
}

void stop_mixing_clock()
{
    if (clock_voice >= 0) deallocate_voice(clock_voice);
    clock_voice = -1;
    if (clock_loop) destroy_sample(clock_loop);
    clock_loop = nullptr;
}

long long count_frames_mixed()
{
    if (clock_voice < 0) return -1;
    int place = voice_get_position(clock_voice);
    if (place < 0) return -1;
    clock_frames += (place - clock_place + CLOCK_FRAMES) % CLOCK_FRAMES;
    clock_place = place;
    return clock_frames;
}

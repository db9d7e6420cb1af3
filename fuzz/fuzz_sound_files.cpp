// libFuzzer target of the sound readers: the input is taken as a WAV or Ogg
// Vorbis file, read as a sample and as a stream, from a file and from
// memory, and every stream that opens is decoded to its end (looping once),
// as the stream thread would while it plays.
#include "fuzz/fuzz_support.h"
#include "platform/sound_internal.h"
#include "platform/sound_layer.h"

#define FUZZ_SOUND "zentha/sound_fx/FUZZ.WAV"

static void decode_to_end(SoundStream *stream)
{
    static short frames[4096 * 2];
    char why[SOUND_REASON_SIZE];
    for (int pass = 0; pass < 2; pass++) {
        long total = 0;
        long got;
        while ((got = decode_stream_frames(stream, frames, 4096, why)) > 0) {
            total += got;
            if (total > 50L * 1000 * 1000) break;  // far more than any input here holds
        }
        if (got < 0 || !rewind_stream_decoder(stream)) break;
    }
}

// fuzz-seed: zentha/sound_fx/*.WAV
// fuzz-seed: zentha/streams/*.OGG
FUZZ_TARGET
{
    fuzz_write_input(FUZZ_SOUND, data, size);
    char why[SOUND_REASON_SIZE];
    free_sound_sample(load_sound_sample_file(FUZZ_SOUND, why));
    free_sound_sample(load_sound_sample_memory(data, (long)size, why));
    for (int from_memory = 0; from_memory < 2; from_memory++) {
        SoundStream *stream =
            from_memory ? open_sound_stream_memory(data, (long)size, why) : open_sound_stream_file(FUZZ_SOUND, why);
        if (stream) {
            decode_to_end(stream);
            close_sound_stream(stream);
        }
    }
}

// libFuzzer target for the sound readers: the input is taken as a WAV or Ogg
// Vorbis file, read as a sample and as a stream, from a file and from
// memory, and every stream that opens is decoded to its end (looping once),
// as the stream thread would while it plays.
#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "platform/sound_internal.h"
#include "platform/sound_layer.h"

static void decode_to_end(SoundStream *stream)
{
    short frames[4096 * 2];
    char why[SOUND_REASON_SIZE];
    for (int pass = 0; pass < 2; pass++) {
        long total = 0;
        long got;
        while ((got = decode_stream_frames(stream, frames, 4096, why)) > 0) {
            total += got;
            if (total > 50L * 1000 * 1000) break; // far more than any input here holds
        }
        if (got < 0 || !rewind_stream_decoder(stream)) break;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char path[] = "/tmp/fuzz_sound_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 0;
    if (write(fd, data, size) != (ssize_t)size) {
        close(fd);
        unlink(path);
        return 0;
    }
    close(fd);
    char why[SOUND_REASON_SIZE];
    free_sound_sample(load_sound_sample_file(path, why));
    free_sound_sample(load_sound_sample_memory(data, (long)size, why));
    for (int from_memory = 0; from_memory < 2; from_memory++) {
        SoundStream *stream = from_memory ? open_sound_stream_memory(data, (long)size, why)
                                          : open_sound_stream_file(path, why);
        if (stream) {
            decode_to_end(stream);
            close_sound_stream(stream);
        }
    }
    unlink(path);
    return 0;
}

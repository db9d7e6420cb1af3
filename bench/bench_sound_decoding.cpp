// What the stream thread spends to keep a stream playing: decoding one
// 4096-frame buffer (about 93 ms of sound at 44100 Hz) of the sample game's
// Ogg Vorbis music and of a WAV stream, from memory, looping at the end.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/sound_internal.h"
#include "platform/sound_layer.h"

static std::string read_whole(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

static void decode_buffers(benchmark::State &state, const std::string &bytes)
{
    char why[SOUND_REASON_SIZE];
    SoundStream *stream = open_sound_stream_memory(bytes.data(), (long)bytes.size(), why);
    if (!stream) {
        state.SkipWithError(why);
        return;
    }
    static short buffer[4096 * 2];
    long frames = 0;
    for (auto _ : state) {
        long filled = 0;
        while (filled < 4096) {
            long got = decode_stream_frames(stream, buffer + filled * stream->channels, 4096 - filled, why);
            if (got <= 0) {
                rewind_stream_decoder(stream);
                continue;
            }
            filled += got;
        }
        frames += filled;
    }
    state.SetItemsProcessed(frames);  // frames a second; 44100 is real time
    close_sound_stream(stream);
}

static void BM_DecodeOggStreamBuffer(benchmark::State &state)
{
    decode_buffers(state, read_whole(ARCADE_SOURCE_DIR "/game/zentha/streams/THEME.OGG"));
}
BENCHMARK(BM_DecodeOggStreamBuffer);

static void BM_DecodeWavStreamBuffer(benchmark::State &state)
{
    decode_buffers(state, read_whole(ARCADE_SOURCE_DIR "/game/zentha/sound_fx/BOOM.WAV"));
}
BENCHMARK(BM_DecodeWavStreamBuffer);

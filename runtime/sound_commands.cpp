// Sound commands of the interpreter: effects and streams played and
// stopped, channel attributes, the persistent and fader channel lists and
// the two volume factors. Each names the sound operation that does the work.
#include "core/sound.h"
#include "runtime/command_groups.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"

// Passed as the last argument of the sound operations to say which of the two kinds a call
// concerns.
enum { EFFECTS = 0, MUSIC = 1 };

// The operands of an effect from the given argument on: sample, volume,
// frequency, pan.
static int play_effect_from(ScriptCall &call, int first, int loop)
{
    // C++ leaves the order of these reads open, so no operand may rely on another having been read
    // first.
    return play_sound_effect(read_call_value(call, first), read_call_value(call, first + 1),
                             read_call_value(call, first + 2), read_call_value(call, first + 3), loop, EFFECTS);
}

// The operands are arguments 1 to 4. The result of the play is dropped, so the script learns
// nothing of it.
static void play_sound_command(ScriptCall &call) { play_effect_from(call, 1, 0); }

static void play_sound_on_channel_command(ScriptCall &call)
{
    // Argument 1 is the variable that receives the result, and the effect's operands are arguments
    // 4 to 7. Arguments 2 and 3 are not read.
    write_call_variable(call, 1, play_effect_from(call, 4, 0));
}

static void play_looped_sound_on_channel_command(ScriptCall &call)
{
    // Same argument layout as the unlooped command; only the loop value differs.
    write_call_variable(call, 1, play_effect_from(call, 4, 1));
}

// Takes arguments 1 to 4 in the order set_channel_attributes expects. The kind comes from the
// handler, not from the script.
static void set_channel_from(ScriptCall &call, int music)
{
    set_channel_attributes(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                           read_call_value(call, 4), music);
}

static void set_channel_command(ScriptCall &call) { set_channel_from(call, EFFECTS); }
static void set_music_channel_command(ScriptCall &call) { set_channel_from(call, MUSIC); }

// The four handlers that take a channel hand argument 1 on as it was read; what an unsuitable
// number does is decided by the sound operation.
static void stop_channel_command(ScriptCall &call) { stop_channel(read_call_value(call, 1)); }
static void keep_channel_command(ScriptCall &call) { add_persistent_channel(read_call_value(call, 1)); }
static void fade_channel_command(ScriptCall &call) { add_fader_channel(read_call_value(call, 1)); }
static void release_channel_command(ScriptCall &call) { release_persistent_channel(read_call_value(call, 1)); }
// This handler and the next read no operands, because they act on the whole persistent list. The
// parameter stays, unnamed, to fit the handler type.
static void stop_kept_channels_command(ScriptCall &) { stop_persistent_channels(); }
static void fade_kept_channels_command(ScriptCall &) { fade_persistent_channels(); }

// Stream, volume, frequency, pan and loop count from the given argument on.
static int play_stream_from(ScriptCall &call, int first)
{
    // Unlike an effect, whose loop value is fixed by its handler, a stream takes its loop count
    // from the script as a fifth operand.
    return play_stream(read_call_value(call, first), read_call_value(call, first + 1), read_call_value(call, first + 2),
                       read_call_value(call, first + 3), read_call_value(call, first + 4), MUSIC);
}

static void play_stream_command(ScriptCall &call) { play_stream_from(call, 1); }
static void play_stream_on_channel_command(ScriptCall &call)
{
    // Shifted like the effect commands: the result goes to argument 1 and the stream's operands
    // are arguments 4 to 8.
    write_call_variable(call, 1, play_stream_from(call, 4));
}
static void stop_stream_command(ScriptCall &call) { stop_stream(read_call_value(call, 1)); }

// For the volume commands, argument 1 is written by the two getters and read by the two setters.
static void get_music_volume_command(ScriptCall &call) { write_call_variable(call, 1, get_music_volume()); }
static void set_music_volume_command(ScriptCall &call) { set_music_volume(read_call_value(call, 1)); }
static void get_effects_volume_command(ScriptCall &call) { write_call_variable(call, 1, get_effects_volume()); }
static void set_effects_volume_command(ScriptCall &call) { set_effects_volume(read_call_value(call, 1)); }

// Ties each sound opcode to its handler. A new sound command needs both a handler above and a line
// here.
void register_sound_commands()
{
    set_command_handler(OPCODE_PLAY_SOUND, play_sound_command);
    set_command_handler(OPCODE_PLAY_SOUND_ON_CHANNEL, play_sound_on_channel_command);
    set_command_handler(OPCODE_PLAY_LOOPED_SOUND_ON_CHANNEL, play_looped_sound_on_channel_command);
    set_command_handler(OPCODE_SET_CHANNEL, set_channel_command);
    // Shares its handler with OPCODE_SET_CHANNEL, so both act on effects; only
    // OPCODE_SET_MUSIC_CHANNEL passes MUSIC.
    set_command_handler(OPCODE_SET_EFFECTS_CHANNEL, set_channel_command);
    set_command_handler(OPCODE_SET_MUSIC_CHANNEL, set_music_channel_command);
    set_command_handler(OPCODE_STOP_CHANNEL, stop_channel_command);
    set_command_handler(OPCODE_KEEP_CHANNEL, keep_channel_command);
    set_command_handler(OPCODE_FADE_CHANNEL, fade_channel_command);
    set_command_handler(OPCODE_RELEASE_CHANNEL, release_channel_command);
    set_command_handler(OPCODE_STOP_KEPT_CHANNELS, stop_kept_channels_command);
    set_command_handler(OPCODE_FADE_KEPT_CHANNELS, fade_kept_channels_command);
    set_command_handler(OPCODE_PLAY_STREAM, play_stream_command);
    set_command_handler(OPCODE_PLAY_STREAM_ON_CHANNEL, play_stream_on_channel_command);
    set_command_handler(OPCODE_STOP_STREAM, stop_stream_command);
    // Ending a stream and stopping it are the same operation here, so a change to
    // stop_stream_command affects both opcodes.
    set_command_handler(OPCODE_END_STREAM, stop_stream_command);
    set_command_handler(OPCODE_GET_MUSIC_VOLUME, get_music_volume_command);
    set_command_handler(OPCODE_SET_MUSIC_VOLUME, set_music_volume_command);
    set_command_handler(OPCODE_GET_EFFECTS_VOLUME, get_effects_volume_command);
    set_command_handler(OPCODE_SET_EFFECTS_VOLUME, set_effects_volume_command);
}

#!/usr/bin/env python3
"""Writes the sample game's sounds into game/zentha/.

Regenerate with:  python3 tools/make_sounds.py   (from the repository root;
Python 3 standard library, and oggenc from Debian's vorbis-tools for the
music). Everything is synthesised, so the files are ours:

- sound_fx/SHOT.WAV: the ship's shot, a falling square-wave chirp;
- sound_fx/BOOM.WAV: an explosion, filtered noise that dies away;
- streams/THEME.OGG: eight seconds of music that loop seamlessly, made as
  a WAV and encoded as Ogg Vorbis.

All are 16-bit at 44100 Hz; the scripts play them at that frequency.
"""

import math
import os
import random
import subprocess
import sys
import tempfile
import wave

RATE = 44100
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game", "zentha")


def write_wav(path, channels, frames):
    """frames: a list of tuples of floats -1..1, one value per channel."""
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(RATE)
        data = bytearray()
        for frame in frames:
            for v in frame:
                s = int(round(max(-1.0, min(1.0, v)) * 32767))
                data += s.to_bytes(2, "little", signed=True)
        out.writeframes(bytes(data))


def shot():
    length = int(0.16 * RATE)
    phase = 0.0
    frames = []
    for i in range(length):
        t = i / length
        hz = 1500 * (1 - t) + 250 * t
        phase += hz / RATE
        square = 1.0 if (phase % 1.0) < 0.5 else -1.0
        frames.append((0.45 * square * (1 - t) ** 2,))
    return frames


def boom():
    rng = random.Random(7)
    length = int(0.9 * RATE)
    low = 0.0
    frames = []
    for i in range(length):
        t = i / length
        # A one-pole low-pass whose cut-off falls as the blast dies.
        k = 0.25 * (1 - t) + 0.02
        low += k * (rng.uniform(-1, 1) - low)
        frames.append((min(1.0, 2.5 * low) * math.exp(-4 * t),))
    return frames


def note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def theme():
    beat = RATE // 2  # 120 beats a minute, 16 beats: 8 seconds
    bass = [-33, -33, -28, -28, -31, -31, -26, -29] * 2          # A1 E2 G2 ... in semitones
    arp = [0, 3, 7, 12, 7, 3, 0, 3, -5, -2, 2, 7, 2, -2, -5, -2]  # eighths over each pair of beats
    length = 16 * beat
    frames = []
    for i in range(length):
        b = i // beat
        in_beat = (i % beat) / beat
        bass_hz = note_hz(bass[b])
        v_bass = 0.30 * (2 / math.pi) * math.asin(math.sin(2 * math.pi * bass_hz * i / RATE))
        v_bass *= 1 - 0.6 * in_beat
        e = i // (beat // 2)
        in_eighth = (i % (beat // 2)) / (beat // 2)
        arp_hz = note_hz(arp[e % 16])
        v_arp = 0.16 * math.sin(2 * math.pi * arp_hz * i / RATE) * math.exp(-5 * in_eighth)
        # Bass in the middle, the arpeggio swaying from side to side.
        sway = 0.5 + 0.4 * math.sin(2 * math.pi * i / (4 * beat))
        frames.append((v_bass + v_arp * (1 - sway), v_bass + v_arp * sway))
    return frames


def main():
    os.makedirs(os.path.join(ROOT, "sound_fx"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "streams"), exist_ok=True)
    write_wav(os.path.join(ROOT, "sound_fx", "SHOT.WAV"), 1, shot())
    write_wav(os.path.join(ROOT, "sound_fx", "BOOM.WAV"), 1, boom())
    with tempfile.TemporaryDirectory() as folder:
        wav_path = os.path.join(folder, "theme.wav")
        write_wav(wav_path, 2, theme())
        ogg_path = os.path.join(ROOT, "streams", "THEME.OGG")
        subprocess.run(["oggenc", "-Q", "-q", "2", "--serial", "1", "-o", ogg_path, wav_path], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

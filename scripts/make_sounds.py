#!/usr/bin/env python3
"""Synthesises the game's sounds into web/page/audio/*.wav (mono 16-bit PCM, which every phone
browser decodes), with nothing but Python's standard library.

Each clip is built from a few voices (sine, triangle, square and noise with envelopes), then
brought to its own peak level so that the set sounds balanced: the frequent sounds (click, income)
quietest, the rare rewards (a build finished, a merge) loudest, the music well below them all. The
music is one seamless loop: notes that ring past its end wrap round to its start.
Deterministic: the noise comes from a seeded generator, so a rerun writes the same bytes.
  python3 scripts/make_sounds.py
"""
import math
import os
import random
import struct
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "page", "audio")
RATE = 22050
MUSIC_RATE = 11025


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis, rest = semis + 1, rest[1:]
    elif rest.startswith("b"):
        semis, rest = semis - 1, rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


def wave_at(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "triangle":
        return 4 * abs(p - 0.5) - 1
    if kind == "square":
        return 0.6 if p < 0.5 else -0.6
    if kind == "saw":
        return 2 * p - 1
    raise KeyError(kind)


class Clip:
    def __init__(self, seconds, rate=RATE, loop=False):
        self.rate = rate
        self.loop = loop
        self.samples = [0.0] * int(seconds * rate)
        self.noise = random.Random(26)

    def _put(self, i, value):
        if self.loop:
            self.samples[i % len(self.samples)] += value
        elif 0 <= i < len(self.samples):
            self.samples[i] += value

    def tone(self, start, length, freq, kind="sine", level=1.0, attack=0.005, decay=None, glide=None,
             vibrato=0.0):
        """A tone from `start` for `length` seconds; `decay` makes it ring down exponentially
        (seconds to fall by e), else it holds and releases over its last tenth; `glide` slides the
        pitch to that frequency."""
        n = int(length * self.rate)
        first = int(start * self.rate)
        phase = 0.0
        for k in range(n):
            t = k / self.rate
            f = freq if glide is None else freq * (glide / freq) ** (k / max(n - 1, 1))
            if vibrato:
                f *= 1 + vibrato * math.sin(2 * math.pi * 5.5 * t)
            phase += f / self.rate
            env = min(1.0, t / attack) if attack > 0 else 1.0
            if decay is not None:
                env *= math.exp(-t / decay)
            release = length * 0.1
            if t > length - release:
                env *= max(0.0, (length - t) / release)
            self._put(first + k, level * env * wave_at(kind, phase))

    def noise_burst(self, start, length, level=1.0, decay=0.05, smooth=0.0, rise=None):
        """Noise, low-passed by `smooth` (0 bright .. 0.95 dull); `rise` sweeps the filter open."""
        n = int(length * self.rate)
        first = int(start * self.rate)
        last = 0.0
        for k in range(n):
            t = k / self.rate
            s = smooth if rise is None else smooth + (rise - smooth) * k / max(n - 1, 1)
            last = s * last + (1 - s) * self.noise.uniform(-1, 1)
            env = math.exp(-t / decay) * min(1.0, t / 0.002)
            if t > length * 0.9:
                env *= max(0.0, (length - t) / (length * 0.1))
            self._put(first + k, level * env * last)

    def write(self, path, peak_db):
        peak = max(1e-9, max(abs(s) for s in self.samples))
        gain = 10 ** (peak_db / 20) / peak
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(self.rate)
            out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * gain * 32767)))))
                                     for s in self.samples))


def click():
    c = Clip(0.15)
    c.noise_burst(0, 0.03, 0.6, decay=0.006, smooth=0.3)
    c.tone(0, 0.06, 1800, "sine", 0.8, attack=0.001, decay=0.015)
    return c


def income():
    c = Clip(0.25)
    c.tone(0.0, 0.09, note("B5"), "square", 0.5, attack=0.002, decay=0.06)
    c.tone(0.07, 0.18, note("E6"), "square", 0.5, attack=0.002, decay=0.08)
    c.tone(0.07, 0.18, note("E7"), "sine", 0.2, attack=0.002, decay=0.05)
    return c


def build_started():
    c = Clip(0.5)
    for at in (0.0, 0.15, 0.3):
        c.noise_burst(at, 0.12, 0.7, decay=0.03, smooth=0.6)
        c.tone(at, 0.14, 160, "sine", 1.0, attack=0.001, decay=0.04, glide=90)
    return c


def build_finished():
    c = Clip(0.9)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        at = i * 0.09
        c.tone(at, 0.9 - at, note(n), "sine", 0.7, attack=0.003, decay=0.25)
        c.tone(at, 0.9 - at, note(n) * 2, "sine", 0.25, attack=0.003, decay=0.12)
        c.tone(at, 0.5 - at * 0.5, note(n), "triangle", 0.3, attack=0.003, decay=0.1)
    return c


def level_bought():
    c = Clip(0.5)
    c.tone(0.0, 0.22, 420, "triangle", 0.7, attack=0.004, glide=1250)
    c.tone(0.2, 0.3, note("G6"), "sine", 0.5, attack=0.002, decay=0.08)
    c.tone(0.26, 0.24, note("C7"), "sine", 0.4, attack=0.002, decay=0.07)
    return c


def robot_released():
    c = Clip(0.45)
    c.tone(0.0, 0.14, note("A5"), "square", 0.45, attack=0.003, vibrato=0.03)
    c.tone(0.16, 0.12, note("E5"), "square", 0.45, attack=0.003)
    c.tone(0.3, 0.15, note("A5"), "square", 0.45, attack=0.003, glide=note("E6"))
    return c


def merged():
    c = Clip(0.7)
    c.noise_burst(0.0, 0.3, 0.5, decay=0.2, smooth=0.95, rise=0.4)
    for n in ["C5", "E5", "G5"]:
        c.tone(0.25, 0.45, note(n), "triangle", 0.45, attack=0.003, decay=0.18)
    c.tone(0.25, 0.45, note("C6"), "sine", 0.4, attack=0.003, decay=0.15)
    return c


def music():
    """Eight seconds at 120 beats a minute, four bars of C, A minor, F and G: a soft bass on the
    beats, chord tones on the off-beats and a short tune, looping seamlessly."""
    beat = 0.5
    c = Clip(16 * beat, MUSIC_RATE, loop=True)
    bars = [("C3", ["E4", "G4", "C5"]), ("A2", ["E4", "A4", "C5"]), ("F2", ["F4", "A4", "C5"]),
            ("G2", ["D4", "G4", "B4"])]
    for b, (bass, chord) in enumerate(bars):
        start = b * 4 * beat
        for k in range(4):
            c.tone(start + k * beat, beat * 0.9, note(bass), "triangle", 0.55, attack=0.01, decay=0.35)
            for n in chord:
                c.tone(start + k * beat + beat / 2, beat * 0.45, note(n), "sine", 0.16, attack=0.01, decay=0.15)
    tune = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5", "E5", None, "C5", "A4", "C5", "D5", "B4", None]
    for k, n in enumerate(tune):
        if n:
            c.tone(k * beat, beat * 0.8, note(n), "triangle", 0.3, attack=0.02, decay=0.4, vibrato=0.004)
    for k in range(16):
        c.noise_burst(k * beat + beat / 2, 0.05, 0.08, decay=0.012, smooth=0.1)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    # name: (clip, peak level in dB below full scale)
    clips = {"Click": (click(), -10), "Income": (income(), -14), "BuildStarted": (build_started(), -8),
             "BuildFinished": (build_finished(), -5), "LevelBought": (level_bought(), -7),
             "RobotReleased": (robot_released(), -10), "Merged": (merged(), -5), "Music": (music(), -9)}
    for name, (clip, peak) in clips.items():
        clip.write(os.path.join(OUT, name + ".wav"), peak)
        print("%s.wav: %.2f s" % (name, len(clip.samples) / clip.rate))


main()

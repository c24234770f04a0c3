#!/usr/bin/env python3
"""Writes the game's sound effects and loops as 16-bit mono 22050 Hz WAV files.

Usage: gen_sounds.py [OUTPUT_DIR]   (default: content/sounds of this repository)

Everything is synthesised from sines and seeded noise, so running it twice
gives byte-identical files. Loops are made seamless by construction: note
tails that run past the end are wrapped onto the start, and noise filters are
run over the buffer twice so the filter state at the seam is the one the
start of the buffer was computed with.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
TAU = 2.0 * math.pi


def seconds(n):
    return int(round(n * RATE))


def silence(duration):
    return [0.0] * seconds(duration)


def note_hz(name):
    """'A4' -> 440.0; sharps as 'C#5'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2.0 ** ((names[pitch] + 12 * (octave - 4)) / 12.0)


def add_partials(buf, start, freq, duration, amp, partials, attack=0.005,
                 wrap=False, vibrato=0.0):
    """Adds a note made of (ratio, gain, decay-seconds) partials. The attack
    is a short linear ramp; every partial then decays exponentially, and the
    note ends with a short fade so no tail is cut with a click."""
    n = len(buf)
    first = seconds(start)
    count = seconds(duration)
    fade = min(seconds(0.02), count)
    for i in range(count):
        j = first + i
        if j >= n:
            if not wrap:
                break
            j %= n
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if i > count - fade:
            env *= (count - i) / fade
        phase_mod = vibrato * math.sin(TAU * 5.0 * t) if vibrato else 0.0
        s = 0.0
        for ratio, gain, decay in partials:
            s += gain * math.exp(-t / decay) * math.sin(TAU * freq * ratio * t + phase_mod * ratio)
        buf[j] += amp * env * s


def add_pad(buf, start, freq, duration, amp, attack, release):
    """A soft sustained tone: two slightly detuned sines plus an octave, with
    slow raised-cosine attack and release. Wraps around the buffer end."""
    n = len(buf)
    first = seconds(start)
    total = seconds(duration + release)
    att = seconds(attack)
    sus_end = seconds(duration)
    for i in range(total):
        j = (first + i) % n
        t = i / RATE
        if i < att:
            env = 0.5 - 0.5 * math.cos(math.pi * i / att)
        elif i < sus_end:
            env = 1.0
        else:
            env = 0.5 + 0.5 * math.cos(math.pi * (i - sus_end) / (total - sus_end))
        s = (math.sin(TAU * freq * 0.998 * t) + math.sin(TAU * freq * 1.002 * t + 1.3)
             + 0.25 * math.sin(TAU * freq * 2.0 * t + 0.7))
        buf[j] += amp * env * s


def noise(count, seed):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(count)]


class Biquad:
    """Direct form I biquad whose coefficients can change every sample."""

    def __init__(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def run(self, x, kind, freq, q):
        w0 = TAU * min(freq, RATE * 0.45) / RATE
        cs, sn = math.cos(w0), math.sin(w0)
        alpha = sn / (2.0 * q)
        if kind == "low":
            b0, b1, b2 = (1 - cs) / 2, 1 - cs, (1 - cs) / 2
        else:  # band pass, 0 dB at the centre
            b0, b1, b2 = alpha, 0.0, -alpha
        a0, a1, a2 = 1 + alpha, -2 * cs, 1 - alpha
        y = (b0 * x + b1 * self.x1 + b2 * self.x2 - a1 * self.y1 - a2 * self.y2) / a0
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def filtered(samples, kind, freq_at, q, circular=False):
    """Filters samples; freq_at(i) gives the cut-off for sample i. A circular
    pass first warms the filter on the whole buffer so the output joins up
    with its own end."""
    f = Biquad()
    if circular:
        for i, x in enumerate(samples):
            f.run(x, kind, freq_at(i), q)
    return [f.run(x, kind, freq_at(i), q) for i, x in enumerate(samples)]


def normalised(buf, peak):
    top = max(abs(s) for s in buf) or 1.0
    return [s * peak / top for s in buf]


def fade_edges(buf, fade_in=0.003, fade_out=0.03):
    a, b = seconds(fade_in), seconds(fade_out)
    for i in range(min(a, len(buf))):
        buf[i] *= i / a
    for i in range(min(b, len(buf))):
        buf[len(buf) - 1 - i] *= i / b
    return buf


def write_wav(path, buf):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in buf)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# --- one-shot effects --------------------------------------------------------

BELL = [(1.0, 1.0, 0.9), (2.0, 0.35, 0.5), (3.0, 0.12, 0.3), (4.07, 0.06, 0.2)]
SOFT = [(1.0, 1.0, 0.6), (3.0, 0.11, 0.25), (5.0, 0.04, 0.15)]


def chimes():
    buf = silence(1.8)
    for k, name in enumerate(["C6", "E6", "G6", "C7"]):
        add_partials(buf, 0.12 * k, note_hz(name), 1.8 - 0.12 * k, 0.5, BELL)
    add_partials(buf, 0.5, note_hz("E7"), 1.2, 0.15, BELL)
    return fade_edges(normalised(buf, 0.7))


def upgrade_jingle():
    buf = silence(1.2)
    for k, name in enumerate(["G5", "C6", "E6"]):
        add_partials(buf, 0.09 * k, note_hz(name), 0.16, 0.6, SOFT)
    for name in ["C6", "E6", "G6", "C7"]:
        add_partials(buf, 0.3, note_hz(name), 0.9, 0.35,
                     [(1.0, 1.0, 0.7), (2.0, 0.2, 0.4), (3.0, 0.08, 0.3)], vibrato=0.02)
    return fade_edges(normalised(buf, 0.7))


def coins():
    buf = silence(0.8)
    metal = [(1.0, 1.0, 0.22), (1.34, 0.45, 0.15), (2.11, 0.25, 0.1), (2.9, 0.1, 0.06)]
    for start, freq in [(0.0, 2093.0), (0.07, 2489.0), (0.16, 2793.0), (0.27, 2349.0)]:
        add_partials(buf, start, freq, 0.5, 0.5, metal, attack=0.001)
        click = noise(seconds(0.006), seed=int(freq))
        first = seconds(start)
        for i, x in enumerate(click):
            buf[first + i] += 0.2 * x * (1 - i / len(click))
    return fade_edges(normalised(buf, 0.65), fade_in=0.0)


def splash():
    length = 0.9
    n = seconds(length)
    rng = random.Random(7)
    env = []
    for i in range(n):
        t = i / RATE
        env.append(min(1.0, t / 0.012) * math.exp(-t / 0.18))
    raw = [x * e for x, e in zip(noise(n, 11), env)]
    wash = filtered(raw, "low", lambda i: 600.0 + 4400.0 * math.exp(-i / RATE / 0.12), 0.7)
    buf = [0.8 * s for s in wash]
    # The plop of the fish breaking the surface.
    for i in range(seconds(0.09)):
        t = i / RATE
        f = 320.0 - 1400.0 * t
        buf[i] += 0.5 * math.exp(-t / 0.035) * math.sin(TAU * f * t)
    # A few rising bubbles.
    for _ in range(6):
        start = rng.uniform(0.15, 0.6)
        base = rng.uniform(500.0, 900.0)
        first = seconds(start)
        for i in range(seconds(0.04)):
            t = i / RATE
            f = base * (1.0 + 8.0 * t)
            buf[first + i] += 0.12 * math.sin(math.pi * i / seconds(0.04)) * math.sin(TAU * f * t)
    return fade_edges(normalised(buf, 0.7))


def whoosh():
    n = seconds(0.7)
    shape = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    raw = [x * s for x, s in zip(noise(n, 23), shape)]
    swept = filtered(raw, "band", lambda i: 300.0 + 2200.0 * shape[i], 1.4)
    return fade_edges(normalised(swept, 0.6))


# --- loops -------------------------------------------------------------------

def background_music():
    # 8 s at 120 bpm: four chords of two seconds, eighth-note arpeggio above.
    buf = silence(8.0)
    chords = [["C3", "C4", "E4", "G4"], ["A2", "A3", "C4", "E4"],
              ["F2", "F3", "A3", "C4"], ["G2", "G3", "B3", "D4"]]
    arps = [["C5", "E5", "G5", "E5", "C6", "G5", "E5", "G5"],
            ["A4", "C5", "E5", "C5", "A5", "E5", "C5", "E5"],
            ["F4", "A4", "C5", "A4", "F5", "C5", "A4", "C5"],
            ["G4", "B4", "D5", "B4", "G5", "D5", "B4", "D5"]]
    for c, chord in enumerate(chords):
        start = 2.0 * c
        for k, name in enumerate(chord):
            gain = 0.10 if k == 0 else 0.07
            add_pad(buf, start, note_hz(name), 2.0, gain, attack=0.5, release=0.8)
        for k, name in enumerate(arps[c]):
            add_partials(buf, start + 0.25 * k, note_hz(name), 0.9, 0.11,
                         [(1.0, 1.0, 0.35), (2.0, 0.25, 0.2), (3.0, 0.05, 0.1)],
                         attack=0.004, wrap=True)
    return normalised(buf, 0.55)


def island_ambience():
    # 6 s: soft surf swelling twice, light breeze, two distant bird calls.
    n = seconds(6.0)
    swell = [0.35 + 0.65 * (0.5 - 0.5 * math.cos(TAU * i / (n / 2))) ** 1.5 for i in range(n)]
    surf = filtered(noise(n, 31), "low", lambda i: 350.0 + 900.0 * swell[i], 0.7, circular=True)
    breeze = filtered(noise(n, 37), "band", lambda i: 900.0, 0.8, circular=True)
    buf = [0.9 * s * w + 0.05 * b for s, w, b in zip(surf, swell, breeze)]
    for start in (1.3, 4.2):
        for chirp in range(2):
            first = seconds(start + 0.16 * chirp)
            count = seconds(0.11)
            for i in range(count):
                t = i / RATE
                f = 2600.0 + 900.0 * t / 0.11 + 120.0 * math.sin(TAU * 38.0 * t)
                buf[first + i] += 0.035 * math.sin(math.pi * i / count) * math.sin(TAU * f * t)
    return normalised(buf, 0.5)


def footsteps_loop():
    # 2 s, four steps on sand and grass: a soft thump and a short crunch.
    buf = silence(2.0)
    for k in range(4):
        first = seconds(0.5 * k + 0.02)
        count = seconds(0.16)
        burst = noise(count, 41 + k)
        for i in range(count):
            t = i / RATE
            burst[i] *= min(1.0, t / 0.004) * math.exp(-t / 0.035)
        centre = 900.0 if k % 2 == 0 else 760.0
        crunch = filtered(burst, "band", lambda i: centre, 0.9)
        pitch = 85.0 if k % 2 == 0 else 78.0
        for i in range(count):
            t = i / RATE
            thump = math.exp(-t / 0.03) * math.sin(TAU * pitch * t) * min(1.0, t / 0.003)
            buf[first + i] += 0.6 * crunch[i] + 0.5 * thump
    return normalised(buf, 0.55)


def boat_engine_loop():
    # 4 s: a small outboard putting at 7 Hz over water rushing past the hull.
    # Every periodic part repeats a whole number of times in 4 s.
    n = seconds(4.0)
    base = 42.0
    engine = []
    for i in range(n):
        t = i / RATE
        s = sum(math.sin(TAU * base * h * t + 0.4 * h) / h for h in range(1, 9))
        putt = 0.55 + 0.45 * (0.5 + 0.5 * math.cos(TAU * 7.0 * t)) ** 2
        wobble = 1.0 + 0.08 * math.sin(TAU * 0.5 * t)
        engine.append(math.tanh(1.5 * s) * putt * wobble)
    engine = filtered(engine, "low", lambda i: 700.0, 0.7, circular=True)
    wash_level = [0.7 + 0.3 * math.sin(TAU * 0.75 * i / RATE) for i in range(n)]
    wash = filtered(noise(n, 53), "band", lambda i: 650.0 + 250.0 * wash_level[i], 0.6, circular=True)
    buf = [0.45 * e + 0.9 * w * l for e, w, l in zip(engine, wash, wash_level)]
    return normalised(buf, 0.5)


SOUNDS = {
    "chimes": chimes,
    "upgrade_jingle": upgrade_jingle,
    "coins": coins,
    "splash": splash,
    "whoosh": whoosh,
    "background_music": background_music,
    "island_ambience": island_ambience,
    "footsteps_loop": footsteps_loop,
    "boat_engine_loop": boat_engine_loop,
}


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "content" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    total = 0
    for name, make in SOUNDS.items():
        path = out / (name + ".wav")
        write_wav(path, make())
        size = path.stat().st_size
        total += size
        print(f"{path.name:24s} {size / 1024:7.1f} KiB")
    print(f"{'total':24s} {total / 1024:7.1f} KiB")


if __name__ == "__main__":
    main()

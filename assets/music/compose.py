#!/usr/bin/env python3
"""Composes Tarvelox's looping background tune and writes it as a Standard MIDI File.

Usage:
    compose.py [OUT.mid]          write the tune (default assets/hudba.mid)
    compose.py --fixtures DIR     write the low.mid / high.mid test notes into DIR

Standard library only, so anyone can regenerate the music without extra tools.
"""

import os
import struct
import sys

PPQ = 480                 # ticks per quarter note
SIXTEENTH = PPQ // 4
BAR = 16 * SIXTEENTH      # 4/4 throughout
TEMPO_BPM = 144

# --- MIDI encoding ---------------------------------------------------------

def vlq(value):
    """Variable-length quantity: 7 bits per byte, high bit set on all but the last."""
    if value < 0:
        raise ValueError("negative delta time")
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


# Order of events sharing a tick: setup first, then releases before new notes,
# so a repeated pitch is never cut by its own predecessor's note-off.
_SETUP, _OFF, _ON, _END = 0, 1, 2, 3


class Track:
    def __init__(self, name=None):
        self.events = []      # (tick, order, seq, bytes)
        self._seq = 0
        if name:
            self.meta(0, 0x03, name.encode("ascii"))

    def _add(self, tick, order, data):
        self.events.append((tick, order, self._seq, data))
        self._seq += 1

    def meta(self, tick, kind, payload):
        self._add(tick, _SETUP, bytes([0xFF, kind]) + vlq(len(payload)) + payload)

    def tempo(self, tick, bpm):
        self.meta(tick, 0x51, struct.pack(">I", round(60_000_000 / bpm))[1:])

    def time_signature(self, tick, num, den_pow2):
        self.meta(tick, 0x58, bytes([num, den_pow2, 24, 8]))

    def program(self, tick, channel, program):
        self._add(tick, _SETUP, bytes([0xC0 | channel, program]))

    def control(self, tick, channel, controller, value):
        self._add(tick, _SETUP, bytes([0xB0 | channel, controller, value]))

    def note(self, tick, length, channel, key, velocity):
        if length <= 0:
            raise ValueError("note without length")
        self._add(tick, _ON, bytes([0x90 | channel, key, velocity]))
        self._add(tick + length, _OFF, bytes([0x80 | channel, key, 64]))

    def encode(self, end_tick):
        last = max((e[0] for e in self.events), default=0)
        if last > end_tick:
            raise ValueError("event after end of track")
        body = bytearray()
        now = 0
        for tick, _, _, data in sorted(self.events):
            body += vlq(tick - now) + data
            now = tick
        body += vlq(end_tick - now) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write_midi(path, tracks, end_tick):
    fmt = 0 if len(tracks) == 1 else 1
    data = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), PPQ)
    data += b"".join(t.encode(end_tick) for t in tracks)
    parent = os.path.dirname(path)
    if parent:
        os.makedirs(parent, exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


# --- Notation helpers ------------------------------------------------------

_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C#5' -> 73, 'Bb4' -> 70 (C4 = 60)."""
    semis = _STEPS[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return semis + 12 * (int(rest) + 1)


def phrase(text):
    """'A4:2 r:2 D5:4' -> [(key or None, sixteenths), ...]; each bar must total 16."""
    out = []
    for bar in text.split("|"):
        total = 0
        for token in bar.split():
            name, dur = token.split(":")
            dur = int(dur)
            total += dur
            out.append((None if name == "r" else pitch(name), dur))
        if total != 16:
            raise ValueError(f"bar of {total} sixteenths: {bar.strip()}")
    return out


# --- The tune: D minor caper, A A' B A'' -----------------------------------

# Tiptoeing question and answer; bars 7-8 vary per section.
MELODY_HEAD = (
    "A4:2 D5:2 r:2 F5:2 E5:2 D5:2 A4:2 r:2 |"
    "Bb4:2 A4:2 r:2 D5:2 C#5:2 D5:2 E5:4 |"
    "G4:2 Bb4:2 r:2 D5:2 G5:2 F5:2 D5:2 Bb4:2 |"
    "A4:2 C#5:2 E5:2 G5:2 F5:2 E5:2 C#5:4 |"
    "A4:2 D5:2 r:2 F5:2 E5:2 D5:2 A5:4 |"
    "Bb5:2 A5:2 G5:2 F5:2 D5:2 F5:2 Bb5:4 |"
)
MELODY_A = MELODY_HEAD + (
    "G5:2 F5:2 E5:2 D5:2 C#5:2 E5:2 A5:2 G5:2 |"
    "F5:2 D5:2 r:2 A4:2 D5:4 r:4"
)
# Climbs out of the minor and hands over to F major via C7.
MELODY_A2 = MELODY_HEAD + (
    "G5:2 A5:2 Bb5:2 A5:2 G5:2 E5:2 C#5:2 E5:2 |"
    "D5:4 r:2 C5:2 E5:2 G5:2 Bb5:4"
)
# The cheerful middle: longer, singing notes.
MELODY_B = (
    "C5:4 F5:4 A5:6 G5:2 |"
    "F5:4 D5:4 A4:6 r:2 |"
    "Bb4:2 D5:2 F5:2 Bb5:2 A5:4 G5:4 |"
    "E5:2 G5:2 C6:4 Bb5:2 A5:2 G5:4 |"
    "A5:4 C6:2 A5:2 F5:4 C5:4 |"
    "D5:2 F5:2 A5:4 G5:2 F5:2 E5:4 |"
    "D5:2 G5:2 Bb5:4 A5:2 G5:2 F5:4 |"
    "E5:2 F5:2 G5:2 A5:2 C#5:4 E5:2 r:2"
)
# Ends on the A7 turnaround so the loop falls back onto the opening A4-D5.
MELODY_A3 = MELODY_HEAD + (
    "G5:2 F5:2 E5:2 D5:2 C#5:2 E5:2 A5:2 G5:2 |"
    "D5:2 r:2 A4:2 D5:2 C#5:2 E5:2 G5:2 E5:2"
)

# One entry per bar: chord symbols, one or two per bar (two = half bar each).
CHORDS_A = ["Dm", "Dm", "Gm", "A7", "Dm", "Bb", "Gm A7", "Dm"]
CHORDS_A2 = ["Dm", "Dm", "Gm", "A7", "Dm", "Bb", "Gm A7", "Dm C7"]
CHORDS_B = ["F", "Dm", "Bb", "C7", "F", "Dm", "Gm", "A7"]
CHORDS_A3 = ["Dm", "Dm", "Gm", "A7", "Dm", "Bb", "Gm A7", "Dm A7"]

# Root (bass octave) and voicing around middle C for each chord.
CHORD_TABLE = {
    "Dm": (38, ["A3", "D4", "F4"]),
    "Gm": (43, ["Bb3", "D4", "G4"]),
    "A7": (45, ["G3", "C#4", "E4"]),
    "Bb": (46, ["Bb3", "D4", "F4"]),
    "C7": (36, ["Bb3", "C4", "E4"]),
    "F":  (41, ["A3", "C4", "F4"]),
}

SECTIONS = [
    # name, melody, chords, lead on clarinet, xylophone doubling, pad, stabs
    ("A",   MELODY_A,  CHORDS_A,  True,  False, False, True),
    ("A'",  MELODY_A2, CHORDS_A2, False, True,  False, True),
    ("B",   MELODY_B,  CHORDS_B,  True,  False, True,  False),
    ("A''", MELODY_A3, CHORDS_A3, True,  True,  True,  True),
]

# Channels and General MIDI programs (zero-based).
CH_LEAD, CH_BASS, CH_STABS, CH_XYLO, CH_PAD, CH_DRUMS = 0, 1, 2, 3, 4, 9
VOICES = [
    # name, channel, program, volume, pan, reverb
    ("Lead",  CH_LEAD,  71, 100, 64, 40),   # clarinet: sly, sustains
    ("Bass",  CH_BASS,  32, 100, 64, 20),   # acoustic bass, plucked walk
    ("Stabs", CH_STABS,  0, 100, 44, 35),   # piano off-beats
    ("Xylo",  CH_XYLO,  13, 110, 84, 45),   # xylophone: the cheeky double
    ("Pad",   CH_PAD,   48,  80, 56, 60),   # strings under the B section
    ("Drums", CH_DRUMS,  0, 100, 64, 30),
]

KICK, SNARE, CLOSED_HAT, OPEN_HAT, CRASH, SIDE_STICK = 36, 38, 42, 46, 49, 37


def split_chords(bar_symbols):
    """'Gm A7' -> [(offset, length, symbol), ...] within one bar."""
    names = bar_symbols.split()
    span = BAR // len(names)
    return [(i * span, span, n) for i, n in enumerate(names)]


def play_melody(track, channel, start, notes, velocity, transpose=0):
    t = start
    for key, dur in notes:
        length = dur * SIXTEENTH
        if key is not None:
            # Short notes detached for the tiptoe feel, long ones nearly legato.
            gate = 0.62 if dur <= 2 else 0.9
            accent = 6 if (t - start) % (4 * SIXTEENTH) == 0 else 0
            track.note(t, int(length * gate), channel, key + transpose,
                       min(127, velocity + accent))
        t += length


def play_bass(track, start, chords, section):
    for bar, symbols in enumerate(chords):
        bar_t = start + bar * BAR
        parts = split_chords(symbols)
        nxt = chords[(bar + 1) % len(chords)].split()[0]
        next_root = CHORD_TABLE[nxt][0]
        for offset, span, name in parts:
            root = CHORD_TABLE[name][0]
            if section == "B":
                # Bouncing octaves lift the major middle.
                pattern = [root, root + 12] * (span // (2 * SIXTEENTH) // 2)
                step = 2 * SIXTEENTH
            elif span == BAR:
                # Walk: root, fifth, octave, chromatic lead-in to the next chord.
                approach = next_root - 1 if next_root > root else next_root + 1
                pattern = [root, root + 7, root + 12, approach]
                step = 4 * SIXTEENTH
            else:
                pattern = [root, root + 7]
                step = 4 * SIXTEENTH
            for i, key in enumerate(pattern):
                vel = 96 if i == 0 else 86
                track.note(bar_t + offset + i * step, int(step * 0.7), CH_BASS, key, vel)


def play_stabs(track, start, chords):
    for bar, symbols in enumerate(chords):
        bar_t = start + bar * BAR
        for offset, span, name in split_chords(symbols):
            voicing = [pitch(n) for n in CHORD_TABLE[name][1]]
            # Off-beat eighths: the sneaking footsteps.
            for off in range(2 * SIXTEENTH, span, 4 * SIXTEENTH):
                for key in voicing:
                    track.note(bar_t + offset + off, SIXTEENTH, CH_STABS, key, 62)


def play_pad(track, start, chords, velocity):
    for bar, symbols in enumerate(chords):
        bar_t = start + bar * BAR
        for offset, span, name in split_chords(symbols):
            for key in CHORD_TABLE[name][1]:
                track.note(bar_t + offset, span - SIXTEENTH // 2, CH_PAD, pitch(key), velocity)


def play_drums(track, start, bars, section, crash):
    for bar in range(bars):
        bar_t = start + bar * BAR
        last = bar == bars - 1
        hit = lambda pos, key, vel: track.note(bar_t + pos * SIXTEENTH, SIXTEENTH, CH_DRUMS, key, vel)
        if bar == 0 and crash:
            hit(0, CRASH, 72)
        # Kick on 1 and 3 with a skip before 3.
        for pos, vel in ((0, 96), (6, 70), (8, 90)):
            hit(pos, KICK, vel)
        if section == "B" and bar % 2 == 1:
            hit(14, KICK, 66)
        # Hats on eighths, off-beats a touch lighter; open hat at the bar end.
        for pos in range(0, 16, 2):
            if pos == 14 and bar % 4 == 3:
                hit(pos, OPEN_HAT, 58)
            else:
                hit(pos, CLOSED_HAT, 62 if pos % 4 == 0 else 50)
        if section == "B":
            for pos in (3, 7, 11):
                hit(pos, CLOSED_HAT, 38)
        if last:
            # Fill on beat 4 that rolls back into the next section (and the loop).
            hit(4, SNARE, 84)
            for i, pos in enumerate((8, 10, 12, 13, 14, 15)):
                hit(pos, SNARE, 60 + 4 * i)
        else:
            hit(4, SNARE, 84)
            hit(12, SNARE, 84)
            if section != "B":
                hit(15, SIDE_STICK, 40)


def compose(path):
    conductor = Track("Tarvelox")
    conductor.tempo(0, TEMPO_BPM)
    conductor.time_signature(0, 4, 2)

    tracks = {name: Track(name) for name, *_ in VOICES}
    for name, channel, program, volume, pan, reverb in VOICES:
        tr = tracks[name]
        if channel != CH_DRUMS:
            tr.program(0, channel, program)
        tr.control(0, channel, 7, volume)
        tr.control(0, channel, 10, pan)
        tr.control(0, channel, 91, reverb)

    t = 0
    for name, melody, chords, lead, xylo, pad, stabs in SECTIONS:
        notes = phrase(melody)
        if lead:
            play_melody(tracks["Lead"], CH_LEAD, t, notes, 88)
        if xylo:
            # Alone it carries the tune; beside the clarinet it sits an octave up, softer.
            play_melody(tracks["Xylo"], CH_XYLO, t, notes, 76 if lead else 104, 12 if lead else 0)
        play_bass(tracks["Bass"], t, chords, name)
        if stabs:
            play_stabs(tracks["Stabs"], t, chords)
        if pad:
            play_pad(tracks["Pad"], t, chords, 36 if name == "B" else 30)
        play_drums(tracks["Drums"], t, len(chords), name, crash=name != "A")
        t += len(chords) * BAR

    size = write_midi(path, [conductor] + [tracks[n] for n, *_ in VOICES], t)
    seconds = t / PPQ * 60 / TEMPO_BPM
    print(f"{path}: {size} bytes, {t // BAR} bars, {seconds:.1f} s")


def write_fixture(path, key):
    """One sustained square-lead note, 2 s at 120 BPM, for audio tests."""
    tr = Track()
    tr.tempo(0, 120)
    tr.program(0, 0, 80)
    tr.control(0, 0, 7, 100)
    tr.note(0, 4 * PPQ, 0, key, 100)
    size = write_midi(path, [tr], 4 * PPQ)
    print(f"{path}: {size} bytes")


def main(argv):
    if len(argv) >= 1 and argv[0] == "--fixtures":
        out_dir = argv[1] if len(argv) > 1 else "tests/fixtures"
        write_fixture(os.path.join(out_dir, "low.mid"), 40)
        write_fixture(os.path.join(out_dir, "high.mid"), 84)
        return 0
    if len(argv) > 1 or (argv and argv[0].startswith("-")):
        print(__doc__, file=sys.stderr)
        return 2
    compose(argv[0] if argv else os.path.join("assets", "hudba.mid"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

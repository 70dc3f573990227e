#!/usr/bin/env python3
"""Writes the small seed files of the fuzz corpus: good ones and broken ones."""
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..")


def put(folder, name, data):
    with open(os.path.join(here, folder, name), "wb") as f:
        f.write(data)


def copy(folder, name, source):
    with open(os.path.join(root, source), "rb") as f:
        put(folder, name, f.read())


def png(width, height, rgba):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + rgba * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def bmp(width, height, bgr):
    stride = (width * 3 + 3) & ~3
    pixels = b"".join((bgr * width).ljust(stride, b"\0") for _ in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def ico(images):
    """An icon of PNG images: [(width, height, png bytes)]."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, bodies = b"", b""
    for w, h, data in images:
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset + len(bodies))
        bodies += data
    return head + entries + bodies


def midi(tracks, fmt=1, division=480):
    out = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division)
    for events in tracks:
        out += b"MTrk" + struct.pack(">I", len(events)) + events
    return out


# Pictures: the game's own icons, tiny good files of each kind, and broken ones.
copy("pictures", "tick.ico", "assets/pictures/tick.ico")
copy("pictures", "policeman.ico", "assets/pictures/policeman.ico")
put("pictures", "red.png", png(4, 4, b"\xff\0\0\xff"))
put("pictures", "blue.bmp", bmp(3, 2, b"\xff\0\0"))
put("pictures", "two-sizes.ico", ico([(2, 2, png(2, 2, b"\0\xff\0\xff")), (4, 4, png(4, 4, b"\0\0\xff\xff"))]))
put("pictures", "truncated.png", png(8, 8, b"\x10\x20\x30\xff")[:40])
put("pictures", "huge-header.png", png(1, 1, b"\0\0\0\xff").replace(struct.pack(">II", 1, 1), struct.pack(">II", 60000, 60000), 1))
put("pictures", "huge-header.bmp", bmp(1, 1, b"\0\0\0")[:18] + struct.pack("<ii", 100000, -100000) + bmp(1, 1, b"\0\0\0")[26:])
put("pictures", "ico-bad-offset.ico", ico([(4, 4, png(4, 4, b"\x80\x80\x80\xff"))])[:14] + struct.pack("<I", 0x7fffffff))
put("pictures", "gif-header.gif", b"GIF89a\x02\x00\x02\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02D\x01\x00;")
put("pictures", "text.txt", b"Tohle neni obrazek.\n")

# Music: the test tunes, the start of the game's tune, and broken files.
copy("music", "low.mid", "tests/fixtures/low.mid")
copy("music", "high.mid", "tests/fixtures/high.mid")
note = b"\x00\xc0\x00\x00\x90\x3c\x64\x83\x60\x80\x3c\x40"
end = b"\x00\xff\x2f\x00"
tempo = b"\x00\xff\x51\x03\x07\xa1\x20"
put("music", "two-tracks.mid", midi([tempo + end, note + b"\x00\x99\x24\x70\x60\x89\x24\x40" + end]))
put("music", "format0-running-status.mid", midi([b"\x00\x90\x40\x50\x60\x40\x00\x00\x43\x50\x60\x43\x00" + end], fmt=0))
put("music", "smpte.mid", midi([note + end], division=0xE728))
put("music", "sysex-meta.mid", midi([b"\x00\xf0\x05\x7e\x7f\x09\x01\xf7\x00\xff\x01\x03abc\x00\xff\x58\x04\x04\x02\x18\x08" + note + end]))
put("music", "pitch-controllers.mid", midi([b"\x00\xe0\x7f\x7f\x00\xb0\x07\x7f\x00\xb0\x65\x00\x00\xb0\x64\x00\x00\xb0\x06\x7f" + note + end]))
full = midi([tempo + note * 8 + end])
put("music", "truncated.mid", full[: len(full) // 2])
put("music", "header-only.mid", b"MThd" + struct.pack(">IHHH", 6, 1, 1, 480))
put("music", "bad-track-length.mid", midi([note + end])[:18] + struct.pack(">I", 0xFFFFFFF0) + note + end)
put("music", "no-end-of-track.mid", midi([note]))
put("music", "riff-wrapped.mid", b"RIFF" + struct.pack("<I", len(full) + 12) + b"RMIDdata" + struct.pack("<I", len(full)) + full)
copy("music", "hudba-start.mid", "assets/hudba.mid")
with open(os.path.join(here, "music", "hudba-start.mid"), "r+b") as f:
    f.truncate(1024)  # the start of the game's tune, cut off
put("music", "zero-ticks.mid", midi([b"\x00\xc0\x00\x00\xff\x2f\x00"]))
# Where readers part ways with FluidSynth: a header length ending in 6 (the tracks still
# start at byte 14), running status after a meta event and after system exclusive, a
# chunk before the track, more than 128 tracks, and days of silence before a note.
guitar = b"\x00\xc0\x19\x00\x90\x40\x60\x83\x60\x80\x40\x40"
put("music", "header-length-106.mid", midi([guitar + end]).replace(b"\0\0\0\x06", b"\0\0\x01\x06", 1))
put("music", "running-status-after-meta.mid", midi([b"\x00\xc0\x05\x00\x90\x3c\x60\x00\xff\x01\x01h\x00\x01\x02\x00\xff" + guitar + end]))
put("music", "running-status-after-sysex.mid", midi([b"\x00\xc0\x05\x00\x90\x3c\x60\x00\xf0\x01\xf7\x00\x03\x00\x00\xff" + guitar + end]))
put("music", "chunk-before-track.mid", midi([guitar + end]).replace(b"MTrk", b"Junk\0\0\0\x02xxMTrk", 1))
put("music", "many-tracks.mid", midi([b"\x00\x90\x3c\x60\x60\x80\x3c\x40" + end] * 129 + [guitar + end]))
put("music", "days-of-silence.mid", midi([b"\x00\xff\x51\x03\xff\xff\xff\xff\xff\xff\x7f" + guitar[1:] + end], fmt=0, division=1))


def soundfont(presets, instruments, samples, points, version=2):
    """A SoundFont 2 file. presets: [(name, program, bank, zones)], instruments: [(name, zones)],
    a zone: ([(generator, amount)], modulator bytes); samples: [(name, start, end, loop start, loop end, link, type)]."""
    def chunk(kind, body):
        return kind + struct.pack("<I", len(body)) + body + b"\0" * (len(body) % 2)

    def tables(headers, with_program):
        head, bags, mods, gens = b"", b"", b"", b""
        for header in headers:
            name, zones = header[0], header[-1]
            head += name.ljust(20, b"\0")
            if with_program:
                head += struct.pack("<HHH", header[1], header[2], len(bags) // 4) + b"\0" * 12
            else:
                head += struct.pack("<H", len(bags) // 4)
            for generators, modulators in zones:
                bags += struct.pack("<HH", len(gens) // 4, len(mods) // 10)
                gens += b"".join(struct.pack("<HH", g, a & 0xFFFF) for g, a in generators)
                mods += modulators
        if with_program:
            head += b"EOP".ljust(20, b"\0") + struct.pack("<HHH", 0, 0, len(bags) // 4) + b"\0" * 12
        else:
            head += b"EOI".ljust(20, b"\0") + struct.pack("<H", len(bags) // 4)
        bags += struct.pack("<HH", len(gens) // 4, len(mods) // 10)
        return head, bags, mods + b"\0" * 10, gens + b"\0" * 4

    phdr, pbag, pmod, pgen = tables(presets, True)
    inst, ibag, imod, igen = tables(instruments, False)
    shdr = b"".join(name.ljust(20, b"\0") + struct.pack("<IIIIIBbHH", s, e, ls, le, 22050, 60, 0, link, kind)
                    for name, s, e, ls, le, link, kind in samples) + b"EOS".ljust(46, b"\0")
    info = chunk(b"ifil", struct.pack("<HH", version, 1)) + chunk(b"isng", b"EMU8000\0") + chunk(b"INAM", b"Seed\0\0")
    pdta = b"".join(chunk(k, v) for k, v in [(b"phdr", phdr), (b"pbag", pbag), (b"pmod", pmod), (b"pgen", pgen),
                                             (b"inst", inst), (b"ibag", ibag), (b"imod", imod), (b"igen", igen),
                                             (b"shdr", shdr)])
    body = b"sfbk" + chunk(b"LIST", b"INFO" + info) + chunk(b"LIST", b"sdta" + chunk(b"smpl", points)) \
        + chunk(b"LIST", b"pdta" + pdta)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tones(lengths):
    """Sample points of a few tones, each with the 46 zero points the format asks for; and their headers."""
    points, headers = b"", []
    for i, length in enumerate(lengths):
        start = len(points) // 2
        points += b"".join(struct.pack("<h", (j * (i + 3) * 997) % 20000 - 10000) for j in range(length)) + b"\0" * 92
        headers.append((b"tone%d" % i, start, start + length, start + length // 4, start + length * 3 // 4, 0, 1))
    return points, headers


# SoundFonts: tiny fonts of a few presets, each with one the tunes play (piano, drums) and one they do not.
KEYS, INSTRUMENT, SAMPLE, MODES, PAN = 43, 41, 53, 54, 17
velocity = struct.pack("<HHhHH", 0x0502, 48, 960, 0, 0)
points, samples = tones([40, 40, 30, 200])
put("soundfonts", "tiny.sf2", soundfont(
    [(b"Piano", 0, 0, [([(INSTRUMENT, 0)], b"")]), (b"Organ", 19, 0, [([(INSTRUMENT, 2)], b"")]),
     (b"Drums", 0, 128, [([(PAN, -100)], b""), ([(KEYS, 30 | 50 << 8), (INSTRUMENT, 1)], b"")])],
    [(b"piano", [([(KEYS, 0 | 63 << 8), (MODES, 1), (SAMPLE, 0)], b""), ([(KEYS, 64 | 127 << 8), (SAMPLE, 1)], velocity)]),
     (b"kit", [([(PAN, 100)], b""), ([(KEYS, 35 | 40 << 8), (SAMPLE, 2)], b"")]),
     (b"organ", [([(MODES, 1), (SAMPLE, 3)], b"")])],
    samples, points))
points, samples = tones([30, 30, 300])
samples[0] = samples[0][:5] + (1, 4)  # a left sample linked to a right one
samples[1] = samples[1][:5] + (0, 2)
put("soundfonts", "stereo.sf2", soundfont(
    [(b"Strings", 48, 0, [([(INSTRUMENT, 0)], b"")]), (b"Piano", 0, 0, [([(INSTRUMENT, 1)], b"")])],
    [(b"strings", [([(SAMPLE, 0)], b""), ([(PAN, 50), (SAMPLE, 1)], b"")]), (b"piano", [([(SAMPLE, 2)], b"")])],
    samples, points))
points, samples = tones([20, 20, 400])
put("soundfonts", "odd-zones.sf2", soundfont(
    [(b"Piano", 0, 0, [([(PAN, 10), (KEYS, 0 | 10 << 8), (INSTRUMENT, 0), (INSTRUMENT, 0xFFFF)], b"")]),
     (b"Bass", 33, 0, [([(INSTRUMENT, 1)], b""), ([(PAN, 5)], b"")])],
    [(b"piano", [([(SAMPLE, 0), (SAMPLE, 0xFFFF)], b""), ([(KEYS, 60 | 70 << 8), (SAMPLE, 1)], b"")]),
     (b"bass", [([(SAMPLE, 2)], b"")])],
    samples, points))

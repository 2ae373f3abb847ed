#!/usr/bin/env python3
"""Writes a small YM2608 VGM for listening to and measuring render_vgm's output.

Channel 1 (port A) plays A4 (block 4, F-number 1040, 440.1 Hz) on both sides for one second,
then channel 4 (port B) plays A5 (880.2 Hz) on the right side only for one second, then half a
second of release. Both voices are algorithm 7 with operator 4 alone at TL 0.
"""
import struct
import sys

SLOTS = [0, 8, 4, 12]


def write(port, reg, value):
    return bytes([0x56 + port, reg & 0xFF, value & 0xFF])


def wait(samples):
    out = b""
    while samples > 0:
        n = min(samples, 0xFFFF)
        out += bytes([0x61, n & 0xFF, n >> 8])
        samples -= n
    return out


def voice(port, ch, pan):
    out = write(port, 0xB0 + ch, 0x07)
    out += write(port, 0xB4 + ch, pan)
    for op in range(4):
        base = ch + SLOTS[op]
        out += write(port, 0x30 + base, 0x01)
        out += write(port, 0x40 + base, 0x00 if op == 3 else 0x7F)
        out += write(port, 0x50 + base, 0x1F)
        out += write(port, 0x60 + base, 0x00)
        out += write(port, 0x70 + base, 0x00)
        out += write(port, 0x80 + base, 0x0F)
        out += write(port, 0x90 + base, 0x00)
    return out


def main(path):
    data = write(0, 0x29, 0x80)  # six FM channels, so key code 4 reaches channel 4
    data += voice(0, 0, 0xC0)
    data += write(0, 0xA4, (4 << 3) | (1040 >> 8)) + write(0, 0xA0, 1040 & 0xFF)
    data += write(0, 0x28, 0xF0)
    data += wait(44100)
    data += write(0, 0x28, 0x00)
    data += voice(1, 0, 0x40)
    data += write(1, 0xA4, (5 << 3) | (1040 >> 8)) + write(1, 0xA0, 1040 & 0xFF)
    data += write(0, 0x28, 0xF4)
    data += wait(44100)
    data += write(0, 0x28, 0x04)
    data += wait(22050)
    data += bytes([0x66])

    header = bytearray(0x100)
    header[0:4] = b"Vgm "
    struct.pack_into("<I", header, 0x08, 0x171)
    struct.pack_into("<I", header, 0x18, 44100 * 2 + 22050)
    struct.pack_into("<I", header, 0x34, len(header) - 0x34)
    struct.pack_into("<I", header, 0x48, 7987200)
    struct.pack_into("<I", header, 0x04, len(header) + len(data) - 0x04)
    with open(path, "wb") as f:
        f.write(bytes(header) + data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "test.vgm")

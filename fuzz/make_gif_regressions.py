#!/usr/bin/env python3
"""Writes the hand-made hostile inputs of the GIF fuzz target into fuzz/regressions/gif_fuzzer/.

  large_declared_frames_350_bytes.2-frames.gif
      350 bytes that declare a 3328 x 4352 screen and two frames of that size,
      each with a few codes of image data: within the decoder's limits, so both
      frames load, but every load fills and composes some 29 million pixels.
      The fuzz target skips inputs that declare more pixels than its budget,
      so that its time-outs stay for real hangs.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE / "regressions" / "gif_fuzzer"


def large_declared_frames() -> bytes:
    width, height = 3328, 4352
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0x80, 0, 0)  # a global table of two colours
    data += bytes([0, 0, 0, 255, 255, 255])
    for _ in range(2):
        data += bytes([0x21, 0xF9, 4, 0x04]) + struct.pack("<H", 10) + bytes([0, 0])  # keep the frame, 0.1 s
        data += bytes([0x2C]) + struct.pack("<HHHHB", 0, 0, width, height, 0)
        # Minimum code size 2: a clear code, then code 0 (colour 0) again and again, and no end code.
        codes = bytes([0x04]) + bytes(143)
        data += bytes([2, len(codes)]) + codes + bytes([0])
    data += b";"
    return bytes(data)


def main() -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    payload = large_declared_frames()
    assert len(payload) == 350, len(payload)
    (OUT / "large_declared_frames_350_bytes.2-frames.gif").write_bytes(payload)


if __name__ == "__main__":
    main()

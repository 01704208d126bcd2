#!/usr/bin/env python3
"""Writes the hand-made hostile inputs of the GIF fuzz target into fuzz/regressions/gif_fuzzer/.

  large_declared_frames_350_bytes.2-frames.gif
      350 bytes that declare a 3328 x 4352 screen and two frames of that size,
      each with a few codes of image data: within the decoder's limits, so both
      frames load, but every load fills and composes some 29 million pixels.
      The fuzz target skips inputs that declare more pixels than its budget,
      so that its time-outs stay for real hangs.

  tall_frame_in_small_screen.6-frames.gif
      Six frames in a 48 x 32 screen, the third 48 x 18759: a whole image of
      900,432 pixels, within the fuzz target's budget. Composing it is quick,
      but the target once took the digest of the whole picture at every frame
      it showed, some twenty times over, which ran for seconds under the
      fuzzer's instrumentation and stopped it on a time-out.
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


def tall_frame_in_small_screen() -> bytes:
    width, height, tall = 48, 32, 18759
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0x81, 0, 0)  # a global table of four colours
    data += bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    data += bytes([0x21, 0xFF, 11]) + b"NETSCAPE2.0" + bytes([3, 1, 0, 0, 0])  # loop for ever
    for k in range(6):
        h = tall if k == 2 else height
        disposal = (1, 3, 1, 2, 1, 3)[k]
        data += bytes([0x21, 0xF9, 4, (disposal << 2) | 1]) + struct.pack("<H", 5) + bytes([3, 0])  # index 3 clear
        data += bytes([0x2C]) + struct.pack("<HHHHB", 0, 0, width, h, 0)
        # Minimum code size 2: a clear code, then runs of one colour (codes 0 to 2 and the strings they make), cut
        # off long before the frame's end for the tall frame (its other rows stay index 0).
        codes = bytes(((k * 37 + i * 11) & 0xFF) ^ 0x24 for i in range(40 if k != 2 else 2900))
        blocks = bytearray()
        for i in range(0, len(codes), 255):
            part = codes[i:i + 255]
            blocks += bytes([len(part)]) + part
        data += bytes([2]) + blocks + bytes([0])
    data += b";"
    return bytes(data)


def main() -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    payload = large_declared_frames()
    assert len(payload) == 350, len(payload)
    (OUT / "large_declared_frames_350_bytes.2-frames.gif").write_bytes(payload)
    (OUT / "tall_frame_in_small_screen.6-frames.gif").write_bytes(tall_frame_in_small_screen())


if __name__ == "__main__":
    main()

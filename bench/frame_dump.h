/* The hook both programs of bench/gif_reference.py call for every composed picture, in place of the checksum of the
   reference's driver (its common.h, included before this): the picture is counted (g_frames) and, when the
   environment names a file in GIFDUMP, appended to it as bench/gif_reference.py compares them. Without GIFDUMP the
   hook costs a test of a flag, the same on both sides, so that the timings hold the decoding and composing alone.

   A picture in the file: three 32-bit little-endian words (width, height, flags: where our rules draw what the
   reference leaves transparent, FRAME_DUMP_*) and width x height pixels, 4 bytes each, red, green, blue, alpha. */
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

enum {
    FRAME_DUMP_BLACK_CANVAS = 1, /* the area no frame has painted yet is opaque black */
    FRAME_DUMP_FIRST_KEPT = 2    /* frame 1 asks to be taken off again (disposal 3) and stays, as disposal 0 */
};

static FILE* frame_dump_file(void) {
    static int opened = 0;
    static FILE* file = NULL;
    if (!opened) {
        opened = 1;
        const char* path = getenv("GIFDUMP");
        if (path != NULL && *path != 0) file = fopen(path, "ab");
    }
    return file;
}

/* Counts a picture; true when it is to be written (frame_dump_rgba). */
static inline int frame_dump_wanted(void) {
    g_frames++;
    return frame_dump_file() != NULL;
}

/* Writes a picture of width x height RGBA pixels. */
static inline void frame_dump_rgba(const uint8_t* rgba, uint32_t width, uint32_t height, uint32_t flags) {
    FILE* f = frame_dump_file();
    const uint32_t head[3] = {width, height, flags};
    uint8_t bytes[12];
    for (int i = 0; i < 12; i++) bytes[i] = (uint8_t)(head[i / 4] >> (8 * (i % 4)));
    fwrite(bytes, 1, sizeof bytes, f);
    fwrite(rgba, 4, (size_t)width * height, f);
}

/* gif_rgba_reference FILE...: the reference decoder's own program (its folder's wuffs_rgba.c, unchanged), with the
   checksum its driver takes of every composed picture replaced by the hook both sides share (frame_dump.h): the
   picture counted and, with GIFDUMP=FILE, written for the comparison of pictures. The picture's size is the one the
   program's decode_one works with (its w and h, in scope where the checksum is taken). Its decode_one is timed load by
   load as ours is (call_times.h). */
#include "common.h"

#include "frame_dump.h"

#define checksum(pixels, bytes) \
  do {                          \
    if (frame_dump_wanted()) frame_dump_rgba((pixels), w, h, 0); \
  } while (0)

#define decode_one reference_decode_one
#include "wuffs_rgba.c"
#undef decode_one

#include "call_times.h"

int decode_one(const uint8_t* data, size_t n) { return call_times_timed(reference_decode_one, data, n); }

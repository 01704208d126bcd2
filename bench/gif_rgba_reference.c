/* gif_rgba_reference FILE...: the reference decoder's own program (its folder's wuffs_rgba.c, unchanged) on the driver
   both sides of bench/gif_reference.py share (gif_driver.h, in place of its own driver's main), with the checksum its
   driver takes of every composed picture replaced by the hook both sides share (frame_dump.h): the picture counted
   and, with GIFDUMP=FILE, written for the comparison of pictures. The picture's size is the one the program's
   decode_one works with (its w and h, in scope where the checksum is taken). */
#include "gif_driver.h"

#include "frame_dump.h"

#define checksum(pixels, bytes) \
  do {                          \
    if (frame_dump_wanted()) frame_dump_rgba((pixels), w, h, 0); \
  } while (0)

#include "wuffs_rgba.c"

// Limits on GIF input. A file is untrusted: every size it declares is checked against these before anything is
// allocated for it, and a file that breaks one fails to load as a whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qintar {

// Input larger than this is refused before it is looked at. The game's own animations are a few kilobytes.
inline constexpr std::size_t kMaxGifBytes = 64u * 1024 * 1024;

// The whole image (the union of the frame rectangles) may hold at most this many pixels: the composition canvas
// takes 4 bytes a pixel (64 MiB). Each side may be anything a frame can declare (a 65535 x 2 strip is a small image).
inline constexpr std::uint64_t kMaxImagePixels = 16u * 1024 * 1024;

// Frames kept from one file. A frame record is small, but each frame costs a decode and a strip column range.
inline constexpr std::size_t kMaxFrames = 8192;

// The film strip holds every frame side by side, one byte a pixel: sum of widths times the tallest height.
inline constexpr std::uint64_t kMaxStripBytes = 128u * 1024 * 1024;

// Memory kept from animation to animation. Every buffer, list and block stays with its holder for the next animation,
// whose pages are then in place (a block from 128 KiB up is a mapping of its own, whose new pages cost the system a
// page each), and is grown when an animation needs more, keeping the pages it has (KeptBlock, film_strip.h). A holder's
// Trim gives back what the animation it holds does not need: a block over bound bytes (by default 4 MiB) of which that
// animation uses at most half, or none. The animation control trims kKeepMs after a load (ucAniGIF), so that a client
// showing different animations in turn finds a large block in place, while a block no animation needs any more is given
// back within that time. Whether a block of capacity bytes (or entries, with a bound in entries) is kept for a use of
// needed ones:
inline constexpr std::size_t kKeptBytes = 4u * 1024 * 1024;
constexpr bool KeepsBlock(std::size_t capacity, std::size_t needed, std::size_t bound = kKeptBytes) {
    return capacity <= bound || needed > capacity / 2;
}
inline constexpr int kKeepMs = 10000;

}  // namespace qintar

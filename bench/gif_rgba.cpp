// gif_rgba FILE...: the animation control's path through GIF files (bench/control_path.h), under the client's malloc
// setting, on the driver of the reference decoder's program (its common.h: GIFREPS=N loads every file N times,
// GIFTIME=1 prints the time of a pass, a checksum of every composed picture is printed). One decoded animation is
// kept and each file is loaded into it, as the control holds it; GIFFRESH=1 makes a new one for every load.
// bench/gif_reference.py runs this program and the reference's side by side.
#include "control_path.h"

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <span>

#include "common.h"

namespace {

std::unique_ptr<control_path::Control> control;

}  // namespace

int decode_one(const uint8_t* data, size_t n) {
    static const bool fresh = [] {
        // The client's own setting (its main): every block from 128 KiB up is a mapping of its own.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        return std::getenv("GIFFRESH") != nullptr && std::atoi(std::getenv("GIFFRESH")) != 0;
    }();
    if (!control || fresh) control = std::make_unique<control_path::Control>();
    const bool loaded = control->Start(std::span(data, n), [](const qintar::Argb* pixels, std::size_t count) {
        checksum(reinterpret_cast<const uint8_t*>(pixels), count * sizeof(qintar::Argb));
    });
    return loaded ? 0 : 1;
}

// memory_neighbour [MIB]: streams through a buffer of MIB mebibytes (default 512), reading and writing every cache
// line, until it is killed: a memory-heavy neighbour on another core for timings that must hold on a busy machine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 512;
    std::vector<std::uint64_t> a(mib * 1024 * 1024 / 8 / 2, 1);
    std::vector<std::uint64_t> b(a.size(), 2);
    for (std::uint64_t pass = 0;; ++pass) {
        // b = a + pass: one stream read, one written, as a copy loop of a large picture does.
        for (std::size_t i = 0; i < a.size(); ++i) b[i] = a[i] + pass;
        std::swap(a, b);
        if (a[pass % a.size()] == 0) return 1;  // never: keeps the loop from being optimised away
    }
}

/* The driver both programs of bench/gif_reference.py run on. It takes the place of the main of the reference's driver
   (its common.h: included first, with its main renamed away, GIF_DRIVER_COMMON below; its file reader and its count
   of pictures stay), so that both sides measure the same thing:
   - the allocator is set alike on both sides before anything is allocated: by default as the client sets it (its main:
     M_MMAP_THRESHOLD of 128 KiB, so that every block from 128 KiB up is a mapping of its own, given back when it is
     freed), the setting under which the animation control runs; GIFMALLOC=default leaves glibc's own on both sides
     (a threshold that rises to the largest block freed);
   - every file named is read into memory once before the first load (a file named several times is read once), so
     that no load and no figure holds the reading;
   - then the loads: the arguments in turn, each GIFREPS times in a row, each load the program's decode_one, recorded
     on its own (call_times.h);
   - printed: "frames N" on the standard output (the pictures composed, frame_dump.h), and on the standard error the
     loads' time on the clock a pass ("inproc_ms", as the reference's driver prints it), their processor time a pass
     ("cpu_ms", user and system) and the minor page faults they took in all ("faults"), none of it holding the
     process's start or the reading of the files. */
#pragma once

#define main gif_driver_unused_main
#include "common.h"
#undef main

#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

#include "call_times.h"

static double gif_driver_cpu_ms(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

int main(int argc, char** argv) {
    const char* allocator = getenv("GIFMALLOC");
    if (allocator == NULL || strcmp(allocator, "default") != 0) mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const int reps = getenv("GIFREPS") ? atoi(getenv("GIFREPS")) : 1;
    const int files = argc - 1;
    /* Each argument's file: the first argument of the same name reads it, the others take its bytes. */
    uint8_t** data = (uint8_t**)calloc(files ? files : 1, sizeof *data);
    size_t* size = (size_t*)calloc(files ? files : 1, sizeof *size);
    if (data == NULL || size == NULL) return 1;
    for (int a = 0; a < files; a++) {
        for (int b = 0; b < a && data[a] == NULL; b++)
            if (strcmp(argv[1 + a], argv[1 + b]) == 0) {
                data[a] = data[b];
                size[a] = size[b];
            }
        if (data[a] == NULL) data[a] = read_file(argv[1 + a], &size[a]);
        if (data[a] == NULL) {
            fprintf(stderr, "cannot read %s\n", argv[1 + a]);
            return 1;
        }
    }
    call_times_begin((size_t)files * (size_t)(reps > 0 ? reps : 0));
    const uint64_t faults0 = call_times_faults();
    const double cpu0 = gif_driver_cpu_ms();
    const double t0 = now_s();
    for (int a = 0; a < files; a++)
        for (int r = 0; r < reps; r++)
            if (call_times_timed(decode_one, data[a], size[a])) {
                fprintf(stderr, "%s: error\n", argv[1 + a]);
                return 1;
            }
    const double t = now_s() - t0;
    const double cpu = gif_driver_cpu_ms() - cpu0;
    const uint64_t faults = call_times_faults() - faults0;
    printf("frames %llu\n", (unsigned long long)g_frames);
    if (getenv("GIFTIME"))
        fprintf(stderr, "inproc_ms %.3f\ncpu_ms %.3f\nfaults %llu\n", t * 1e3 / reps, cpu / reps,
                (unsigned long long)faults);
    return 0;
}

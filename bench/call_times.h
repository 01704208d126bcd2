/* The time of every load, for the per-file figures of bench/gif_reference.py, the same on both sides: each program's
   decode_one (called by the reference's driver, its common.h, included before this) is the program's own load timed
   here. With GIFCALLS=FILE every call's time on the clock, in nanoseconds, is written to FILE at exit, one line a
   call in the order of the calls: the driver loads its arguments in turn, each GIFREPS times in a row, so call i is
   argument i / GIFREPS. Without GIFCALLS nothing is timed. */
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static uint64_t* call_times = NULL;
static size_t call_count = 0, call_capacity = 0;

static void call_times_write(void) {
    FILE* f = fopen(getenv("GIFCALLS"), "w");
    if (f == NULL) return;
    for (size_t i = 0; i < call_count; i++) fprintf(f, "%llu\n", (unsigned long long)call_times[i]);
    fclose(f);
}

static inline uint64_t call_times_now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

/* load(data, n), timed when GIFCALLS names a file. */
static inline int call_times_timed(int (*load)(const uint8_t*, size_t), const uint8_t* data, size_t n) {
    static int wanted = -1;
    if (wanted < 0) {
        wanted = getenv("GIFCALLS") != NULL && *getenv("GIFCALLS") != 0;
        if (wanted) atexit(call_times_write);
    }
    if (!wanted) return load(data, n);
    if (call_count == call_capacity) {
        call_capacity = call_capacity ? 2 * call_capacity : 4096;
        call_times = (uint64_t*)realloc(call_times, call_capacity * sizeof *call_times);
        if (call_times == NULL) abort();
    }
    const uint64_t t0 = call_times_now();
    const int result = load(data, n);
    call_times[call_count++] = call_times_now() - t0;
    return result;
}

/* The record of every load, for the per-file figures of bench/gif_reference.py, the same on both sides (the driver,
   gif_driver.h, takes it around each program's decode_one). With GIFCALLS=FILE every load's time on the clock, in
   nanoseconds, and, with GIFFAULTS=1 too, the minor page faults it took (the pages the system had to find for it,
   faulted in or asked for at once: two calls of getrusage a load, else 0), are written to FILE at exit, one line a load
   in the order of the loads: "NS FAULTS". The driver loads its arguments in turn, each GIFREPS times in a row, so load
   i is argument i / GIFREPS. Without GIFCALLS nothing is recorded. */
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

typedef struct {
    uint64_t ns;
    uint64_t faults;
} call_time;

static call_time* call_times = NULL;
static size_t call_count = 0, call_capacity = 0;
static int call_faults = 0; /* GIFFAULTS=1: each load's page faults recorded */

static void call_times_write(void) {
    FILE* f = fopen(getenv("GIFCALLS"), "w");
    if (f == NULL) return;
    for (size_t i = 0; i < call_count; i++)
        fprintf(f, "%llu %llu\n", (unsigned long long)call_times[i].ns, (unsigned long long)call_times[i].faults);
    fclose(f);
}

static inline uint64_t call_times_now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

static inline uint64_t call_times_faults(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (uint64_t)u.ru_minflt + (uint64_t)u.ru_majflt;
}

/* Loads are recorded when GIFCALLS names a file; the room for count records is made here, before any load, so that
   recording allocates nothing between loads. */
static inline void call_times_begin(size_t count) {
    if (getenv("GIFCALLS") == NULL || *getenv("GIFCALLS") == 0) return;
    call_faults = getenv("GIFFAULTS") != NULL && atoi(getenv("GIFFAULTS")) != 0;
    call_capacity = count ? count : 1;
    call_times = (call_time*)calloc(call_capacity, sizeof *call_times);
    if (call_times == NULL) abort();
    atexit(call_times_write);
}

/* load(data, n), recorded while call_times_begin made room for it (none without GIFCALLS). */
static inline int call_times_timed(int (*load)(const uint8_t*, size_t), const uint8_t* data, size_t n) {
    if (call_count == call_capacity) return load(data, n);
    const uint64_t f0 = call_faults ? call_times_faults() : 0;
    const uint64_t t0 = call_times_now();
    const int result = load(data, n);
    const uint64_t t1 = call_times_now();
    call_times[call_count].ns = t1 - t0;
    call_times[call_count].faults = call_faults ? call_times_faults() - f0 : 0;
    call_count++;
    return result;
}

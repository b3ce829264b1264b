// The monotonic clock, for the terminal's refresh rate and its waits.
#pragma once

#include <time.h>

inline timespec monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

inline long nanosecondsSince(const timespec& then, const timespec& now) {
  return (now.tv_sec - then.tv_sec) * 1000000000L + (now.tv_nsec - then.tv_nsec);
}

#pragma once

// Seconds of processor time used by every thread of this process (the software rasteriser
// draws on threads of its own), for per-frame work figures that other programs' load does not move.

#include <ctime>

inline double ProcessSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

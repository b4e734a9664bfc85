#pragma once

// Small helpers the benchmark programs share: a monotonic stopwatch and the process's
// memory figures from /proc.

#include <chrono>
#include <fstream>
#include <string>

namespace olv::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A "Vm..." line of /proc/self/status in kB ("VmRSS:" now, "VmHWM:" the peak); -1
/// where the file does not exist.
inline long memoryKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return -1;
}

} // namespace olv::bench

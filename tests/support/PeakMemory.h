#pragma once

// Peak resident memory of this process, for checks that a refusal came before an allocation:
// ResetPeak() forgets the peak so far (Linux "clear_refs" 5), PeakGrowthMb() is how far the peak
// rose above the resident size at the reset. No timing involved.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vxtest {

// A field of /proc/self/status in kB, or -1.
inline long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

class PeakMemory {
public:
    // False when the peak cannot be reset here (then growth is not measured).
    bool ResetPeak() {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed blocks in quarantine and adds shadow memory: resident
        // growth there says nothing about the program's own use, so nothing is measured.
        return false;
#endif
        std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
        if (!f) return false;
        bool ok = std::fputs("5", f) >= 0;
        ok = std::fclose(f) == 0 && ok;
        base_ = StatusKb("VmRSS");
        return ok && base_ >= 0;
    }
    double PeakGrowthMb() const {
        return static_cast<double>(StatusKb("VmHWM") - base_) / 1024.0;
    }

private:
    long base_ = 0;
};

}  // namespace vxtest

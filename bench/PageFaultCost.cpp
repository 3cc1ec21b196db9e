/*
 * Times the first write to each page of a fresh anonymous mapping and returns the mean, or nothing
 * when the mapping fails.
 */
#include "PageFaultCost.h"

#include <chrono>
#include <cstddef>

#include <sys/mman.h>
#include <unistd.h>

namespace kelvora::bench {

std::optional<double> PageFaultMicroseconds() {
    constexpr std::size_t Pages = 256;
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = Pages * pageSize;
    void* mapping =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        return std::nullopt;
    }
    // One huge page would take the whole run in a single fault.
    madvise(mapping, length, MADV_NOHUGEPAGE);
    // Volatile keeps the compiler from dropping writes that nothing reads back.
    auto* bytes = static_cast<volatile char*>(mapping);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t page = 0; page < Pages; ++page) {
        bytes[page * pageSize] = 1;
    }
    // The clock is read before munmap, so unmapping stays out of the figure.
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    munmap(mapping, length);
    return took.count() / static_cast<double>(Pages);
}

} // namespace kelvora::bench

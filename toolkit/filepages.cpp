// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/filepages.h"

#include <cstdint>

#if defined(__linux__)
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tk {

#if defined(__linux__)

namespace {

// Finds out whether a block of bytes lies in a read-only, file-backed segment of a loaded object,
// and if so tells the kernel to drop the whole pages inside it. Range carries the question into
// the dl_iterate_phdr callback and the answer back.
struct Range {
    std::uintptr_t begin, end;
    bool readOnly = false;
};

// Whether the range lies in the file-backed part of a loaded segment that is
// never writable (a relocated read-only part starts writable, and is left out).
int findReadOnlySegment(dl_phdr_info* info, std::size_t, void* arg) {
    auto* range = static_cast<Range*>(arg);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0)
            continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        // Measured by p_filesz, since memory past it has no bytes in the file to come back from.
        if (range->begin >= begin && range->end <= begin + segment.p_filesz) {
            range->readOnly = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

bool releaseFilePages(const void* data, qsizetype size) {
    if (size <= 0)
        return false;
    Range range{reinterpret_cast<std::uintptr_t>(data),
                reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)};
    dl_iterate_phdr(findReadOnlySegment, &range);
    if (!range.readOnly)
        return false;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Rounds inwards, so neighbours sharing a page stay: with 4096-byte pages, 5000 to 13000
    // becomes 8192 to 12288.
    const std::uintptr_t begin = (range.begin + page - 1) & ~(page - 1);
    const std::uintptr_t end = range.end & ~(page - 1);
    if (end <= begin)
        return false;
    return madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) == 0;
}

#else

bool releaseFilePages(const void*, qsizetype) {
    return false;
}

#endif

} // namespace tk

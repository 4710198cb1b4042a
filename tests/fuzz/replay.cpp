// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target once on every file in the folders given, outside
// libFuzzer: the regression test of the inputs that once crashed or misled a
// fuzzer, or showed a fault. A target that finds a file broken aborts, and
// so does any single allocation over KRSHLN_REPLAY_LARGEST_ALLOCATION_MB when
// the target sets it: the cap the fuzzer runs with (under the sanitizers,
// ASan's max_allocation_size_mb does this instead).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRSHLN_REPLAY_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KRSHLN_REPLAY_UNDER_ASAN 1
#endif

#if defined(KRSHLN_REPLAY_LARGEST_ALLOCATION_MB) && !defined(KRSHLN_REPLAY_UNDER_ASAN) && defined(__GLIBC__)
#include <cstdlib>
#include <unistd.h>

// glibc's allocator under its own names: every library the target loads
// (SDL included) allocates through these, and frees through glibc's free.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {
void checkSize(std::size_t bytes) {
    if (bytes > std::size_t(KRSHLN_REPLAY_LARGEST_ALLOCATION_MB) << 20) {
        static const char text[] = "replay: an allocation over the fuzzer's cap\n";
        (void)!::write(2, text, sizeof text - 1);
        std::abort();
    }
}
} // namespace

extern "C" void* malloc(std::size_t bytes) {
    checkSize(bytes);
    return __libc_malloc(bytes);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > std::size_t(-1) / size)
        return nullptr;
    checkSize(count * size);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t bytes) {
    checkSize(bytes);
    return __libc_realloc(p, bytes);
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i]))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 1;
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::printf("%s (%zu bytes)\n", file.string().c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replay: %zu inputs passed\n", files.size());
    return 0;
}

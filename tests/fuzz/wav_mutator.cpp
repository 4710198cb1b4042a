// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer mutator for RIFF/WAVE files that keeps them well formed. SDL
// refuses a file whose chunk sizes disagree with its bytes before it decodes
// anything, so plain byte mutations rarely get past its header checks; this
// one mutates one chunk's body (or drops, repeats or swaps whole chunks) and
// then writes every chunk size and the RIFF size back. One time in eight it
// mutates the raw bytes instead, so that broken sizes are still tried.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

struct Chunk {
    std::array<std::uint8_t, 4> id{};
    std::vector<std::uint8_t> body;
};

std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void put32(std::vector<std::uint8_t>& out, std::size_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

bool parse(const std::uint8_t* data, std::size_t size, std::vector<Chunk>& chunks) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        Chunk c;
        std::copy(data + pos, data + pos + 4, c.id.begin());
        // A chunk cut short keeps the bytes there are.
        const std::size_t length = std::min<std::size_t>(u32(data + pos + 4), size - pos - 8);
        pos += 8;
        c.body.assign(data + pos, data + pos + length);
        pos += length + (length & 1);
        chunks.push_back(std::move(c));
    }
    return !chunks.empty();
}

std::vector<std::uint8_t> serialize(const std::vector<Chunk>& chunks) {
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        out.insert(out.end(), c.id.begin(), c.id.end());
        put32(out, c.body.size());
        out.insert(out.end(), c.body.begin(), c.body.end());
        if (c.body.size() & 1)
            out.push_back(0);
    }
    const std::size_t riff = out.size() - 8;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = std::uint8_t(riff >> (8 * i));
    return out;
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand random(seed);
    std::vector<Chunk> chunks;
    if (random() % 8 == 0 || !parse(data, size, chunks))
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::size_t which = random() % chunks.size();
    switch (random() % 8) {
    case 0:
        if (chunks.size() > 1)
            chunks.erase(chunks.begin() + std::ptrdiff_t(which));
        break;
    case 1:
        chunks.insert(chunks.begin() + std::ptrdiff_t(random() % (chunks.size() + 1)), chunks[which]);
        break;
    case 2:
        std::swap(chunks[which], chunks[random() % chunks.size()]);
        break;
    default: {
        // The body may grow into whatever room the other chunks leave.
        Chunk& c = chunks[which];
        const std::size_t others = serialize(chunks).size() - c.body.size() - (c.body.size() & 1);
        const std::size_t room = maxSize > others + 1 ? maxSize - others - 1 : 0;
        if (room < c.body.size())
            return LLVMFuzzerMutate(data, size, maxSize);
        std::vector<std::uint8_t> body = c.body;
        body.resize(std::max<std::size_t>(room, 1));
        body.resize(LLVMFuzzerMutate(body.data(), c.body.size(), room));
        c.body = std::move(body);
        break;
    }
    }
    const std::vector<std::uint8_t> out = serialize(chunks);
    if (out.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::copy(out.begin(), out.end(), data);
    return out.size();
}

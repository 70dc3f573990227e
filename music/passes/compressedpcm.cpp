/*
 * Stores appended frames in chunks of 4096 and reads them back by absolute position. append()
 * fills the raw m_pending and passes each full chunk to compressPending(); finish() does so for a
 * partial last one. copy() reads from m_pending or from a compressed chunk, and dropBefore() frees
 * chunks from the front. Chunk numbers count from the first frame appended, so m_dropped is
 * subtracted to index m_chunks, and m_cached stays right after a drop.
 */
#include "compressedpcm.h"

#include "pcmcodec.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t ChunkSamples = size_t(CompressedPcm::ChunkFrames) * 2;

} // namespace

void CompressedPcm::append(const int16_t *stereo, int count)
{
    while (count > 0) {
        const int at = int(m_frames % ChunkFrames);
        m_pending.resize(ChunkSamples);
        const int n = std::min(count, ChunkFrames - at);
        std::memcpy(m_pending.data() + size_t(at) * 2, stereo, size_t(n) * 2 * sizeof(int16_t));
        stereo += size_t(n) * 2;
        m_frames += n;
        count -= n;
        if (m_frames % ChunkFrames == 0)
            compressPending();
    }
}

void CompressedPcm::finish()
{
    if (m_complete)
        return;
    // When the total is a multiple of 4096, append() has already compressed the last chunk.
    if (m_frames % ChunkFrames != 0)
        compressPending();
    m_pending = std::vector<int16_t>(); // not = {}, which keeps the capacity
    m_complete = true;
}

int64_t CompressedPcm::bytes() const
{
    return m_compressedBytes + int64_t(m_chunks.size() * sizeof(std::vector<uint8_t>))
           + int64_t((m_pending.capacity() + m_cache.capacity()) * sizeof(int16_t));
}

void CompressedPcm::compressPending()
{
    const int64_t chunk = m_dropped + int64_t(m_chunks.size());
    // m_frames already includes this chunk: finishing at 10000 frames, chunk 2 gets 10000 - 8192 =
    // 1808.
    const int frames = int(std::min<int64_t>(ChunkFrames, m_frames - chunk * ChunkFrames));
    m_chunks.push_back(PcmCodec::encode(m_pending.data(), frames));
    m_compressedBytes += int64_t(m_chunks.back().size());
}

int CompressedPcm::copy(int64_t position, int16_t *stereo, int maxFrames)
{
    const int64_t chunk = position / ChunkFrames;
    const int64_t at = position % ChunkFrames;
    // The position must lie within the frames still held: past m_frames, n would be negative.
    const int n = int(std::min<int64_t>({maxFrames, ChunkFrames - at, m_frames - position}));
    const int16_t *from = m_pending.data();
    if (chunk < m_dropped + int64_t(m_chunks.size())) {
        const std::vector<uint8_t> &compressed = m_chunks[size_t(chunk - m_dropped)];
        const int frames = int(std::min<int64_t>(ChunkFrames, m_frames - chunk * ChunkFrames));
        // A whole chunk, as the sound server asks for: decoded where it is wanted, copied no more.
        if (at == 0 && n == frames && chunk != m_cached) {
            PcmCodec::decode(compressed.data(), compressed.size(), frames, stereo);
            return n;
        }
        // A chunk is decoded once however many reads it takes to play it.
        if (chunk != m_cached) {
            m_cache.resize(ChunkSamples);
            PcmCodec::decode(compressed.data(), compressed.size(), frames, m_cache.data());
            m_cached = chunk;
        }
        from = m_cache.data();
    }
    std::memcpy(stereo, from + at * 2, size_t(n) * 2 * sizeof(int16_t));
    return n;
}

void CompressedPcm::dropBefore(int64_t position)
{
    // Position 5000 frees chunk 0, which ends at 4096, and keeps chunk 1, which ends at 8192.
    while (!m_chunks.empty() && (m_dropped + 1) * ChunkFrames <= position) {
        m_compressedBytes -= int64_t(m_chunks.front().size());
        m_chunks.pop_front();
        ++m_dropped;
    }
}

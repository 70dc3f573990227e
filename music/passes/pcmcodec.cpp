#include "pcmcodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// A block's first byte. A coded block goes on with both channels' predictor orders
// (a | b << 2) and the length in bytes of the first channel's stream (32 bits,
// little-endian), then the two streams: the decoder reads both at once. A stream is,
// for each partition, its Rice parameter in 5 bits and the partition's residuals.
enum Kind : uint8_t { Verbatim, LeftRight, LeftSide, SideRight, MidSide };
constexpr size_t HeaderBytes = 6;

constexpr int MaxOrder = 3;
// The music gets louder and softer within a block: a Rice parameter per 256 frames
// holds 4 % less than one per block.
constexpr int PartitionFrames = 256;
constexpr int RiceFieldBits = 5;
// Side (left - right) takes 17 bits and the third difference multiplies by up to 8, so
// every residual fits in 20 bits once zigzagged: no larger Rice parameter can help.
constexpr int RawBits = 20;
constexpr int MaxRice = RawBits;
// A quotient this long is written as as many zeros and the raw residual instead.
// No code is longer than 28 bits, so one refill of the reader serves two codes, and
// the top byte of the window tells the quotient.
constexpr int EscapeZeros = 8;
constexpr int EscapeBits = EscapeZeros + RawBits;
constexpr int MaxCodeBits = EscapeBits;
static_assert(EscapeZeros - 1 + 1 + MaxRice <= MaxCodeBits && 2 * MaxCodeBits <= 56);

// The fixed predictors by order, on the last three samples (zeros before the block).
constexpr std::array<std::array<int32_t, 3>, MaxOrder + 1> Coefficients{{
    {0, 0, 0},
    {1, 0, 0},
    {2, -1, 0},
    {3, -3, 1},
}};

uint32_t zigzag(int32_t v) { return (uint32_t(v) << 1) ^ uint32_t(v >> 31); }

// Unsigned from here on in the decoder: corrupt bytes wrap around instead of overflowing.
uint32_t unzigzag(uint32_t u) { return (u >> 1) ^ (0u - (u & 1)); }

void residuals(const int32_t *x, int n, int order, uint32_t *u)
{
    const std::array<int32_t, 3> &c = Coefficients[size_t(order)];
    int32_t x1 = 0, x2 = 0, x3 = 0;
    for (int i = 0; i < n; ++i) {
        u[i] = zigzag(x[i] - (c[0] * x1 + c[1] * x2 + c[2] * x3));
        x3 = x2;
        x2 = x1;
        x1 = x[i];
    }
}

int64_t riceBits(const uint32_t *u, int n, int k)
{
    int64_t bits = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t q = u[i] >> k;
        bits += q < uint32_t(EscapeZeros) ? int64_t(q) + 1 + k : EscapeBits;
    }
    return bits;
}

// The cheapest Rice parameter for n residuals, from their mean: the cost is convex in it.
int chooseRice(const uint32_t *u, int n, int64_t &bits)
{
    uint64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += u[i];
    int best = std::clamp(int(std::bit_width(sum / uint64_t(n))) - 1, 0, MaxRice);
    bits = riceBits(u, n, best);
    for (const int step : {-1, 1}) {
        for (int k = best + step; k >= 0 && k <= MaxRice; k += step) {
            const int64_t b = riceBits(u, n, k);
            if (b >= bits)
                break;
            best = k;
            bits = b;
        }
    }
    return best;
}

struct Coding
{
    int order = 0;
    int64_t bits = 0; // the whole stream
};

// The order with the smallest residuals, costed with its best parameters.
Coding choose(const int32_t *x, int n, uint32_t *u)
{
    // The residuals of orders 0 to 3 are the differences 0 to 3, all in one pass.
    std::array<uint64_t, MaxOrder + 1> sums{};
    int32_t x1 = 0, d1 = 0, d2 = 0;
    for (int i = 0; i < n; ++i) {
        const int32_t e1 = x[i] - x1;
        const int32_t e2 = e1 - d1;
        const int32_t e3 = e2 - d2;
        sums[0] += zigzag(x[i]);
        sums[1] += zigzag(e1);
        sums[2] += zigzag(e2);
        sums[3] += zigzag(e3);
        x1 = x[i];
        d1 = e1;
        d2 = e2;
    }
    Coding best;
    best.order = int(std::min_element(sums.begin(), sums.end()) - sums.begin());
    residuals(x, n, best.order, u);
    for (int at = 0; at < n; at += PartitionFrames) {
        int64_t bits = 0;
        chooseRice(u + at, std::min(PartitionFrames, n - at), bits);
        best.bits += RiceFieldBits + bits;
    }
    return best;
}

class BitWriter
{
public:
    explicit BitWriter(uint8_t *out) : m_out(out) {}

    void put(uint64_t value, int bits) // up to MaxCodeBits
    {
        m_acc = (m_acc << bits) | value;
        m_count += bits;
        while (m_count >= 8) {
            m_count -= 8;
            *m_out++ = uint8_t(m_acc >> m_count);
        }
    }
    void rice(uint32_t u, int k)
    {
        const uint32_t q = u >> k;
        if (q < uint32_t(EscapeZeros))
            put((uint64_t(1) << k) | (u & ((uint32_t(1) << k) - 1)), int(q) + 1 + k);
        else
            put(u, EscapeBits);
    }
    void flush()
    {
        if (m_count > 0)
            *m_out++ = uint8_t(m_acc << (8 - m_count));
        m_count = 0;
    }

private:
    uint8_t *m_out;
    uint64_t m_acc = 0;
    int m_count = 0;
};

void writeStream(BitWriter &out, const uint32_t *u, int n)
{
    for (int at = 0; at < n; at += PartitionFrames) {
        const int length = std::min(PartitionFrames, n - at);
        int64_t bits = 0;
        const int k = chooseRice(u + at, length, bits);
        out.put(uint64_t(k), RiceFieldBits);
        for (int i = at; i < at + length; ++i)
            out.rice(u[i], k);
    }
    out.flush();
}

// Leading zeros of a byte. Built for plain x86-64, countl_zero() is bsr, which some CPUs
// issue only every few cycles (3.6 on our EPYC): with two codes a frame, a third of the
// decoding's time. The quotient is shorter than a byte, so a table says the same.
constexpr std::array<uint8_t, 256> LeadingZeros = [] {
    std::array<uint8_t, 256> zeros{};
    for (size_t i = 0; i < zeros.size(); ++i)
        zeros[i] = uint8_t(std::countl_zero(uint8_t(i)));
    return zeros;
}();
static_assert(EscapeZeros <= 8);

// Most significant bit first, a 64-bit window refilled with one unaligned load.
class BitReader
{
public:
    BitReader(const uint8_t *begin, const uint8_t *end) : m_p(begin), m_end(end) {}

    // At least 56 bits in the window afterwards, two codes' worth; past the end they are zeros.
    void refill()
    {
        if (m_end - m_p >= 8) [[likely]] {
            uint64_t v;
            std::memcpy(&v, m_p, sizeof v);
            if constexpr (std::endian::native == std::endian::little)
                v = __builtin_bswap64(v);
            // Bits of a byte not yet counted may already be in the window: the same bits again.
            m_window |= v >> m_count;
            m_p += (63 - m_count) >> 3;
            m_count |= 56;
        } else {
            while (m_count <= 56 && m_p < m_end) {
                m_window |= uint64_t(*m_p++) << (56 - m_count);
                m_count += 8;
            }
            if (m_p == m_end)
                m_count = 64;
        }
    }

    uint32_t bits(int n)
    {
        const auto v = uint32_t(m_window >> (64 - n));
        skip(n);
        return v;
    }

    uint32_t rice(int k)
    {
        const int q = LeadingZeros[m_window >> 56];
        if (q >= EscapeZeros) [[unlikely]]
            return bits(EscapeBits);
        // The code read as a number is (1 << k) + the low bits; the quotient goes on top.
        const int length = q + 1 + k;
        const uint32_t u = uint32_t(m_window >> (64 - length)) + (uint32_t(q - 1) << k);
        skip(length);
        return u;
    }

private:
    void skip(int n)
    {
        m_window <<= n;
        m_count -= n;
    }

    const uint8_t *m_p;
    const uint8_t *m_end;
    uint64_t m_window = 0;
    int m_count = 0;
};

// Residuals of a fixed predictor with zeros before the block are its order-th difference,
// which as many running sums undo.
class Integrator
{
public:
    explicit Integrator(int order) : m_order(order) {}

    uint32_t next(uint32_t r)
    {
        m_s1 += r;
        m_s2 += m_s1;
        m_s3 += m_s2;
        uint32_t x = r;
        x = m_order >= 1 ? m_s1 : x;
        x = m_order >= 2 ? m_s2 : x;
        x = m_order >= 3 ? m_s3 : x;
        return x;
    }

private:
    int m_order;
    uint32_t m_s1 = 0, m_s2 = 0, m_s3 = 0;
};

template<Kind kind>
void store(uint32_t a, uint32_t b, int16_t *frame)
{
    uint32_t left, right;
    if constexpr (kind == LeftRight) {
        left = a;
        right = b;
    } else if constexpr (kind == LeftSide) {
        left = a;
        right = a - b;
    } else if constexpr (kind == SideRight) {
        left = b + a;
        right = b;
    } else {
        // mid = (left + right) >> 1 lost the lowest bit, which side still has.
        const uint32_t sum = (a << 1) | (b & 1);
        left = uint32_t(int32_t(sum + b) >> 1);
        right = uint32_t(int32_t(sum - b) >> 1);
    }
    frame[0] = int16_t(left);
    frame[1] = int16_t(right);
}

template<Kind kind>
void decodeFrames(const uint8_t *orders, BitReader &ra, BitReader &rb, int frames, int16_t *stereo)
{
    Integrator ia(*orders & 3);
    Integrator ib(*orders >> 2 & 3);
    for (int at = 0; at < frames; at += PartitionFrames) {
        const int end = std::min(frames, at + PartitionFrames);
        ra.refill();
        rb.refill();
        const int ka = std::min(int(ra.bits(RiceFieldBits)), MaxRice);
        const int kb = std::min(int(rb.bits(RiceFieldBits)), MaxRice);
        int i = at;
        for (; i + 2 <= end; i += 2) {
            ra.refill();
            rb.refill();
            const uint32_t a0 = ia.next(unzigzag(ra.rice(ka)));
            const uint32_t b0 = ib.next(unzigzag(rb.rice(kb)));
            const uint32_t a1 = ia.next(unzigzag(ra.rice(ka)));
            const uint32_t b1 = ib.next(unzigzag(rb.rice(kb)));
            store<kind>(a0, b0, stereo + 2 * i);
            store<kind>(a1, b1, stereo + 2 * i + 2);
        }
        if (i < end) {
            ra.refill();
            rb.refill();
            const uint32_t a0 = ia.next(unzigzag(ra.rice(ka)));
            const uint32_t b0 = ib.next(unzigzag(rb.rice(kb)));
            store<kind>(a0, b0, stereo + 2 * i);
        }
    }
}

} // namespace

std::vector<uint8_t> PcmCodec::encode(const int16_t *stereo, int frames)
{
    if (frames <= 0)
        return {Verbatim};
    const size_t raw = size_t(frames) * 2 * sizeof(int16_t);

    // Left, right, mid and side, each with its best coding.
    std::vector<int32_t> channels(size_t(frames) * 4);
    int32_t *left = channels.data();
    int32_t *right = left + frames;
    int32_t *mid = right + frames;
    int32_t *side = mid + frames;
    for (int i = 0; i < frames; ++i) {
        left[i] = stereo[2 * i];
        right[i] = stereo[2 * i + 1];
        mid[i] = (left[i] + right[i]) >> 1;
        side[i] = left[i] - right[i];
    }
    std::vector<uint32_t> u(static_cast<size_t>(frames));
    const std::array<Coding, 4> codings{choose(left, frames, u.data()), choose(right, frames, u.data()),
                                        choose(mid, frames, u.data()), choose(side, frames, u.data())};
    struct Pair
    {
        Kind kind;
        int a, b;
    };
    constexpr std::array<Pair, 4> pairs{{{LeftRight, 0, 1}, {LeftSide, 0, 3}, {SideRight, 3, 1}, {MidSide, 2, 3}}};
    const Pair best = *std::min_element(pairs.begin(), pairs.end(), [&](const Pair &p, const Pair &q) {
        return codings[size_t(p.a)].bits + codings[size_t(p.b)].bits
               < codings[size_t(q.a)].bits + codings[size_t(q.b)].bits;
    });
    const Coding &ca = codings[size_t(best.a)];
    const Coding &cb = codings[size_t(best.b)];
    const auto firstBytes = size_t((ca.bits + 7) / 8);
    const size_t coded = HeaderBytes + firstBytes + size_t((cb.bits + 7) / 8);

    if (coded >= 1 + raw) {
        std::vector<uint8_t> out(1 + raw);
        out[0] = Verbatim;
        std::memcpy(out.data() + 1, stereo, raw);
        return out;
    }
    std::vector<uint8_t> out(coded);
    out[0] = best.kind;
    out[1] = uint8_t(ca.order | cb.order << 2);
    for (size_t i = 0; i < 4; ++i)
        out[2 + i] = uint8_t(firstBytes >> (8 * i));
    BitWriter first(out.data() + HeaderBytes);
    residuals(channels.data() + size_t(best.a) * size_t(frames), frames, ca.order, u.data());
    writeStream(first, u.data(), frames);
    BitWriter second(out.data() + HeaderBytes + firstBytes);
    residuals(channels.data() + size_t(best.b) * size_t(frames), frames, cb.order, u.data());
    writeStream(second, u.data(), frames);
    return out;
}

void PcmCodec::decode(const uint8_t *data, size_t size, int frames, int16_t *stereo)
{
    if (frames <= 0)
        return;
    const size_t raw = size_t(frames) * 2 * sizeof(int16_t);
    const Kind kind = size > 0 ? Kind(data[0]) : Verbatim;
    if (kind == Verbatim || kind > MidSide || size < HeaderBytes) {
        const size_t have = kind == Verbatim && size > 0 ? std::min(size - 1, raw) : 0;
        if (have > 0)
            std::memcpy(stereo, data + 1, have);
        std::memset(reinterpret_cast<uint8_t *>(stereo) + have, 0, raw - have);
        return;
    }
    uint32_t firstBytes = 0;
    for (size_t i = 0; i < 4; ++i)
        firstBytes |= uint32_t(data[2 + i]) << (8 * i);
    const uint8_t *second = data + HeaderBytes + std::min<size_t>(firstBytes, size - HeaderBytes);
    BitReader ra(data + HeaderBytes, second);
    BitReader rb(second, data + size);
    switch (kind) {
    case LeftRight:
        decodeFrames<LeftRight>(data + 1, ra, rb, frames, stereo);
        break;
    case LeftSide:
        decodeFrames<LeftSide>(data + 1, ra, rb, frames, stereo);
        break;
    case SideRight:
        decodeFrames<SideRight>(data + 1, ra, rb, frames, stereo);
        break;
    default:
        decodeFrames<MidSide>(data + 1, ra, rb, frames, stereo);
        break;
    }
}

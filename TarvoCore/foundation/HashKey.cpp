#include "TarvoCore/foundation/HashKey.hpp"

#include <atomic>
#include <immintrin.h>
#include <span>

#include <sodium.h>

namespace TarvoCore::Foundation::Hash {

static_assert(crypto_shorthash_KEYBYTES == 16);
static_assert(crypto_shorthash_BYTES == 8);

namespace {

// Zero when the library is loaded (constant-initialised, no start-up order issue).
constinit std::atomic<std::uint64_t> keyCounter{0};

// The process's seed, made on first use by any key function; concurrent first
// callers wait for it, later calls only read it.
// A seed given before the first key (Detail::fixSeed), and whether the
// process's seed has been made.
constinit std::array<unsigned char, 16> givenSeed{};
constinit std::atomic<bool> seedGiven{false};
constinit std::atomic<bool> seedMade{false};

const std::array<unsigned char, 16>& seed() noexcept {
    static const std::array<unsigned char, 16> value = [] {
        seedMade.store(true, std::memory_order_release);
        return seedGiven.load(std::memory_order_acquire) ? givenSeed : Detail::makeSeed<16>();
    }();
    return value;
}

std::uint64_t readLittleEndian(const unsigned char* bytes) noexcept {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

int hexDigitValue(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

namespace Detail {

template <std::size_t N>
std::array<unsigned char, N> makeSeed() noexcept {
    // sodium_init returns 1 when already initialised and -1 only when the
    // system gives no entropy source, in which case randombytes_buf aborts.
    [[maybe_unused]] const int initialised = sodium_init();
    std::array<unsigned char, N> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

template std::array<unsigned char, 16> makeSeed<16>() noexcept;

std::uint64_t keyedHash(std::span<const unsigned char, 16> key, std::span<const std::byte> bytes) noexcept {
    unsigned char out[crypto_shorthash_BYTES];
    crypto_shorthash(out, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long long>(bytes.size()), key.data());
    return readLittleEndian(out);
}

bool fixSeed(const std::array<unsigned char, 16>& fixed) noexcept {
    if (seedMade.load(std::memory_order_acquire)) {
        return false;
    }
    givenSeed = fixed;
    seedGiven.store(true, std::memory_order_release);
    return true;
}

} // namespace Detail

namespace {

// SipHash-2-4 over one 8-byte message, with the state after the seed is
// loaded kept: the same values libsodium gives, without its general loop.
struct SipState {
    std::uint64_t v0, v1, v2, v3;
};

[[nodiscard]] SipState sipStateOf(std::span<const unsigned char, 16> key) noexcept {
    const std::uint64_t k0 = readLittleEndian(key.data());
    const std::uint64_t k1 = readLittleEndian(key.data() + 8);
    return {k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
            k1 ^ 0x7465646279746573ULL};
}

[[nodiscard]] constexpr std::uint64_t rotate(std::uint64_t x, int b) noexcept { return (x << b) | (x >> (64 - b)); }

inline void sipRound(SipState& s) noexcept {
    s.v0 += s.v1;
    s.v1 = rotate(s.v1, 13);
    s.v1 ^= s.v0;
    s.v0 = rotate(s.v0, 32);
    s.v2 += s.v3;
    s.v3 = rotate(s.v3, 16);
    s.v3 ^= s.v2;
    s.v0 += s.v3;
    s.v3 = rotate(s.v3, 21);
    s.v3 ^= s.v0;
    s.v2 += s.v1;
    s.v1 = rotate(s.v1, 17);
    s.v1 ^= s.v2;
    s.v2 = rotate(s.v2, 32);
}

[[nodiscard]] std::uint64_t sipHashOfValue(SipState s, std::uint64_t value) noexcept {
    constexpr std::uint64_t last = std::uint64_t{8} << 56; // the length byte of an 8-byte message
    s.v3 ^= value;
    sipRound(s);
    sipRound(s);
    s.v0 ^= value;
    s.v3 ^= last;
    sipRound(s);
    sipRound(s);
    s.v0 ^= last;
    s.v2 ^= 0xFF;
    sipRound(s);
    sipRound(s);
    sipRound(s);
    sipRound(s);
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

// The hashes of consecutive values, one loop the compiler turns into vector
// code (two values at a time with SSE2), for machines without AVX2.
void fillHashes(const SipState& state, std::uint64_t first, std::uint64_t* out, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = sipHashOfValue(state, first + i);
    }
}

// The SipHash round on four lanes of 64 bits.
__attribute__((target("avx2"))) inline __m256i rotateLanes(__m256i x, int b) noexcept {
    return _mm256_or_si256(_mm256_slli_epi64(x, b), _mm256_srli_epi64(x, 64 - b));
}

__attribute__((target("avx2"))) inline __m256i rotateLanes32(__m256i x) noexcept {
    return _mm256_shuffle_epi32(x, 0xB1); // swap the 32-bit halves of each lane
}

__attribute__((target("avx2"))) inline __m256i rotateLanes16(__m256i x, __m256i bytes) noexcept {
    return _mm256_shuffle_epi8(x, bytes);
}

struct SipLanes {
    __m256i v0, v1, v2, v3;
};

// A round after its first half of v0 and v1.
__attribute__((target("avx2"))) inline void sipRoundRestLanes(SipLanes& s, __m256i rotate16) noexcept {
    s.v2 = _mm256_add_epi64(s.v2, s.v3);
    s.v3 = rotateLanes16(s.v3, rotate16);
    s.v3 = _mm256_xor_si256(s.v3, s.v2);
    s.v0 = _mm256_add_epi64(s.v0, s.v3);
    s.v3 = rotateLanes(s.v3, 21);
    s.v3 = _mm256_xor_si256(s.v3, s.v0);
    s.v2 = _mm256_add_epi64(s.v2, s.v1);
    s.v1 = rotateLanes(s.v1, 17);
    s.v1 = _mm256_xor_si256(s.v1, s.v2);
    s.v2 = rotateLanes32(s.v2);
}

__attribute__((target("avx2"))) inline void sipRoundLanes(SipLanes& s, __m256i rotate16) noexcept {
    s.v0 = _mm256_add_epi64(s.v0, s.v1);
    s.v1 = rotateLanes(s.v1, 13);
    s.v1 = _mm256_xor_si256(s.v1, s.v0);
    s.v0 = rotateLanes32(s.v0);
    sipRoundRestLanes(s, rotate16);
}

// Four consecutive values a step with AVX2 intrinsics: the rotations by 32
// and 16 bits are one shuffle each instead of two shifts and an or, and the
// first half round of v0 and v1, which no value reaches yet, is done once.
// The count is a multiple of four.
__attribute__((target("avx2"))) void fillHashesAVX2(const SipState& state, std::uint64_t first,
                                                    std::uint64_t* out, std::size_t count) noexcept {
    // Byte indexes of a left rotation by 16 bits within each 64-bit lane.
    const __m256i rotate16 = _mm256_setr_epi8(6, 7, 0, 1, 2, 3, 4, 5, 14, 15, 8, 9, 10, 11, 12, 13, 6, 7, 0, 1, 2,
                                              3, 4, 5, 14, 15, 8, 9, 10, 11, 12, 13);
    // v0 and v1 after the first round's first half, the same for every value.
    std::uint64_t v0 = state.v0 + state.v1;
    const std::uint64_t v1 = rotate(state.v1, 13) ^ v0;
    v0 = rotate(v0, 32);
    const __m256i v0Start = _mm256_set1_epi64x(static_cast<long long>(v0));
    const __m256i v1Start = _mm256_set1_epi64x(static_cast<long long>(v1));
    const __m256i v2Start = _mm256_set1_epi64x(static_cast<long long>(state.v2));
    const __m256i v3Start = _mm256_set1_epi64x(static_cast<long long>(state.v3));
    const __m256i last = _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{8} << 56));
    const __m256i finalFlag = _mm256_set1_epi64x(0xFF);
    const __m256i step = _mm256_set1_epi64x(4);
    __m256i values = _mm256_add_epi64(_mm256_set1_epi64x(static_cast<long long>(first)), _mm256_setr_epi64x(0, 1, 2, 3));
    for (std::size_t i = 0; i < count; i += 4, values = _mm256_add_epi64(values, step)) {
        SipLanes s{v0Start, v1Start, v2Start, _mm256_xor_si256(v3Start, values)};
        // The rest of the first round.
        sipRoundRestLanes(s, rotate16);
        sipRoundLanes(s, rotate16);
        s.v0 = _mm256_xor_si256(s.v0, values);
        s.v3 = _mm256_xor_si256(s.v3, last);
        sipRoundLanes(s, rotate16);
        sipRoundLanes(s, rotate16);
        s.v0 = _mm256_xor_si256(s.v0, last);
        s.v2 = _mm256_xor_si256(s.v2, finalFlag);
        sipRoundLanes(s, rotate16);
        sipRoundLanes(s, rotate16);
        sipRoundLanes(s, rotate16);
        sipRoundLanes(s, rotate16);
        const __m256i hash = _mm256_xor_si256(_mm256_xor_si256(s.v0, s.v1), _mm256_xor_si256(s.v2, s.v3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), hash);
    }
}

void fillHashesOf(const SipState& state, std::uint64_t first, std::uint64_t* out, std::size_t count) noexcept {
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    if (avx2) {
        fillHashesAVX2(state, first, out, count);
    } else {
        fillHashes(state, first, out, count);
    }
}

// Counter values are taken from the process-wide counter in blocks, one
// block per thread at a time: every value is still used once. The block's
// keys are hashed together when it is taken; `used` counts the keys handed
// out (a full count, as at the start, means a block must be taken).
constexpr std::uint64_t kCounterBlock = 256;
static_assert(kCounterBlock % 4 == 0, "the vector fill hashes four values a step");
struct CounterBlock {
    std::uint64_t used = kCounterBlock;
    std::uint64_t keys[kCounterBlock] = {};
};
thread_local constinit CounterBlock counterBlock{};

// Takes the thread's next block of counter values, hashes them and hands
// out the block's first key.
[[gnu::noinline]] Key takeCounterBlock(CounterBlock& block) noexcept {
    static const SipState state = sipStateOf(seed());
    const std::uint64_t first = keyCounter.fetch_add(kCounterBlock, std::memory_order_relaxed);
    fillHashesOf(state, first, block.keys, kCounterBlock);
    block.used = 1;
    return Key{block.keys[0]};
}

} // namespace

namespace Detail {
std::uint64_t keyedHashOfValue(std::span<const unsigned char, 16> seed, std::uint64_t value) noexcept {
    return sipHashOfValue(sipStateOf(seed), value);
}
} // namespace Detail

Key MakeKey() noexcept {
    CounterBlock& block = counterBlock;
    const std::uint64_t used = block.used;
    if (used == kCounterBlock) [[unlikely]] {
        return takeCounterBlock(block);
    }
    block.used = used + 1;
    return Key{block.keys[used]};
}

Key MakeKey(std::span<const std::byte> bytes) noexcept {
    return Key{Detail::keyedHash(seed(), bytes)};
}

Key MakeKey(std::string_view text) noexcept {
    return MakeKey(std::as_bytes(std::span<const char>(text.data(), text.size())));
}

Key UnserialiseKey(std::string_view text) noexcept {
    if (text.empty()) {
        return Key{};
    }
    if (text.size() > 16) {
        return MakeKey(text);
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) {
            return MakeKey(text);
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return Key{value};
}

std::string SerialiseKey(Key key) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint64_t v = key.value; v != 0; v >>= 4) {
        text.push_back(digits[v & 0xF]);
    }
    return std::string(text.rbegin(), text.rend());
}

} // namespace TarvoCore::Foundation::Hash

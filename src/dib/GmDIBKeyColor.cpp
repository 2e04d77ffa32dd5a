#include "dib/GmDIBKeyColor.h"

#include <array>
#include <cstring>

#include "dib/GmDIBCpu.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define GLIMMO_KEY_VBMI 1
#endif

namespace glimmo {

void MarkKeyColorScalar(const uint8_t* pixels, size_t count, const uint8_t key[3], uint8_t* out) {
    auto white = [&](size_t x) {
        const uint8_t* p = pixels + 3 * x;
        return p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
    };
    size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        unsigned byte = 0;
        for (size_t b = 0; b < 8; ++b) byte = (byte << 1) | unsigned{white(x + b)};
        *out++ = static_cast<uint8_t>(byte);
    }
    if (x < count) {
        unsigned byte = 0;
        for (size_t b = 0; b < 8; ++b) byte = (byte << 1) | unsigned{x + b < count && white(x + b)};
        *out = static_cast<uint8_t>(byte);
    }
}

#ifdef GLIMMO_KEY_VBMI

namespace {

// 64 pixels are three vectors of bytes. Byte P of channel plane C takes channel C of
// pixel Q = P with its low three bits reversed, so that the comparison mask, stored as
// it is, has the leftmost pixel of every eight in the highest bit. The byte comes from
// the first two vectors (index 0..127) or, in the lanes of Third, from the third one.
struct TPlaneIndex {
    std::array<std::array<uint8_t, 64>, 3> index;
    std::array<uint64_t, 3> third;
};

constexpr TPlaneIndex makePlaneIndex() {
    TPlaneIndex t{};
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < 64; ++p) {
            const int source = 3 * ((p & ~7) | (7 - (p & 7))) + c;
            t.index[c][p] = static_cast<uint8_t>(source & 127);
            if (source >= 128) t.third[c] |= uint64_t{1} << p;
        }
    return t;
}

alignas(64) constexpr TPlaneIndex PlaneIndex = makePlaneIndex();

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t markVBMI(const uint8_t* pixels,
                                                                       size_t count,
                                                                       const uint8_t key[3],
                                                                       uint8_t* out) {
    __m512i index[3], keys[3];
    for (int c = 0; c < 3; ++c) {
        index[c] = _mm512_load_si512(PlaneIndex.index[c].data());
        keys[c] = _mm512_set1_epi8(static_cast<char>(key[c]));
    }
    size_t x = 0;
    for (; x + 64 <= count; x += 64, pixels += 192, out += 8) {
        const __m512i first = _mm512_loadu_si512(pixels);
        const __m512i second = _mm512_loadu_si512(pixels + 64);
        const __m512i third = _mm512_loadu_si512(pixels + 128);
        __mmask64 white = ~__mmask64{0};
        for (int c = 0; c < 3; ++c) {
            __m512i plane = _mm512_permutex2var_epi8(first, index[c], second);
            plane = _mm512_mask_permutexvar_epi8(plane, PlaneIndex.third[c], index[c], third);
            white &= _mm512_cmpeq_epi8_mask(plane, keys[c]);
        }
        std::memcpy(out, &white, 8);
    }
    return x;
}

}  // namespace

void MarkKeyColor(const uint8_t* pixels, size_t count, const uint8_t key[3], uint8_t* out) {
    size_t done = 0;
    if (count >= 64 && HasAvx512Vbmi()) done = markVBMI(pixels, count, key, out);
    MarkKeyColorScalar(pixels + 3 * done, count - done, key, out + done / 8);
}

#else

void MarkKeyColor(const uint8_t* pixels, size_t count, const uint8_t key[3], uint8_t* out) {
    MarkKeyColorScalar(pixels, count, key, out);
}

#endif

}  // namespace glimmo

#include "dib/GmDIBExpandKernel.h"

#include <bit>
#include <cstring>

#include "dib/GmDIBCpu.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define GLIMMO_EXPAND_VBMI 1
#endif

namespace glimmo {

static_assert(std::endian::native == std::endian::little, "the words below are stored LSB first");

namespace {

// One store per word: gathering the three words first made the compiler go through the
// stack and stall on the reload.
inline void storeWord(uint8_t* out, uint32_t word) {
    std::memcpy(out, &word, 4);
}

}  // namespace

TPaletteExpander::TPaletteExpander(const TRGBQuad* colors) {
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& c = colors[i];
        bgr_[i] = c.rgbBlue | c.rgbGreen << 8 | static_cast<uint32_t>(c.rgbRed) << 16;
        planes_[0][i] = c.rgbBlue;
        planes_[1][i] = c.rgbGreen;
        planes_[2][i] = c.rgbRed;
    }
}

void TPaletteExpander::ExpandScalar(const uint8_t* indices, uint8_t* out, size_t count) const {
    // Four pixels are twelve bytes, three whole words.
    size_t i = 0;
    for (; i + 4 <= count; i += 4, out += 12) {
        const uint32_t p0 = bgr_[indices[i]], p1 = bgr_[indices[i + 1]];
        const uint32_t p2 = bgr_[indices[i + 2]], p3 = bgr_[indices[i + 3]];
        storeWord(out, p0 | p1 << 24);
        storeWord(out + 4, p1 >> 8 | p2 << 16);
        storeWord(out + 8, p2 >> 16 | p3 << 8);
    }
    for (; i < count; ++i, out += 3) {
        const uint32_t p = bgr_[indices[i]];
        out[0] = static_cast<uint8_t>(p);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p >> 16);
    }
}

#ifdef GLIMMO_EXPAND_VBMI

namespace {

// Byte J of output vector K (of three per 64 pixels) is channel (64K + J) % 3 of pixel
// (64K + J) / 3. Its index picks that pixel from the blue plane (0..63) or, for green,
// from the second operand (64..127); the red lanes use the low six bits only.
struct TInterleave {
    std::array<std::array<uint8_t, 64>, 3> index;
    std::array<uint64_t, 3> redLanes;
};

constexpr TInterleave makeInterleave() {
    TInterleave t{};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 64; ++j) {
            const int pixel = (64 * k + j) / 3, channel = (64 * k + j) % 3;
            t.index[k][j] = static_cast<uint8_t>(pixel + (channel == 1 ? 64 : 0));
            if (channel == 2) t.redLanes[k] |= uint64_t{1} << j;
        }
    return t;
}

alignas(64) constexpr TInterleave Interleave = makeInterleave();

}  // namespace

// Each channel plane is four vectors; vpermi2b looks up 128 entries at once, and the top
// bit of the index chooses between the lower and the upper half.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void TPaletteExpander::expandVBMI(
    const uint8_t* indices, uint8_t* out, size_t count) const {
    __m512i planes[3][4], interleave[3];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q) planes[c][q] = _mm512_load_si512(&planes_[c][64 * q]);
    for (int k = 0; k < 3; ++k) interleave[k] = _mm512_load_si512(Interleave.index[k].data());
    size_t i = 0;
    for (; i + 64 <= count; i += 64, out += 192) {
        const __m512i index = _mm512_loadu_si512(indices + i);
        const __mmask64 upper = _mm512_movepi8_mask(index);
        __m512i channels[3];
        for (int c = 0; c < 3; ++c) {
            const __m512i low = _mm512_permutex2var_epi8(planes[c][0], index, planes[c][1]);
            const __m512i high = _mm512_permutex2var_epi8(planes[c][2], index, planes[c][3]);
            channels[c] = _mm512_mask_blend_epi8(upper, low, high);
        }
        for (int k = 0; k < 3; ++k) {
            __m512i v = _mm512_permutex2var_epi8(channels[0], interleave[k], channels[1]);
            v = _mm512_mask_permutexvar_epi8(v, Interleave.redLanes[k], interleave[k], channels[2]);
            _mm512_storeu_si512(out + 64 * k, v);
        }
    }
    ExpandScalar(indices + i, out, count - i);
}

void TPaletteExpander::Expand(const uint8_t* indices, uint8_t* out, size_t count) const {
    if (count >= 64 && HasAvx512Vbmi())
        expandVBMI(indices, out, count);
    else
        ExpandScalar(indices, out, count);
}

#else

void TPaletteExpander::expandVBMI(const uint8_t* indices, uint8_t* out, size_t count) const {
    ExpandScalar(indices, out, count);
}

void TPaletteExpander::Expand(const uint8_t* indices, uint8_t* out, size_t count) const {
    ExpandScalar(indices, out, count);
}

#endif

}  // namespace glimmo

#include "render/Blit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
// 256-bit and 512-bit versions of the row loops, chosen at run time by what the processor has.
#define KOVRANT_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace kov {
namespace {

// Coordinates are widened so that huge positions and sizes cannot overflow.
using Wide = int64_t;

#if defined(__SSE2__)
inline __m128i Load(const uint16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint16_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
#endif

// Opaque row. Sprite rows are short (32 or 64 pixels), where a library memcpy call costs more than
// the copy itself, so those are copied inline.
inline void OpaqueRow(uint16_t* d, const uint16_t* s, int n) {
#if defined(__SSE2__)
    if (n <= 128) {
        int i = 0;
        for (; i + 8 <= n; i += 8) Store(d + i, Load(s + i));
        for (; i < n; ++i) d[i] = s[i];
        return;
    }
#endif
    std::memcpy(d, s, size_t(n) * sizeof(uint16_t));
}

// Transparent source pixels (0) keep the destination.
inline void SourceKeyRow(uint16_t* d, const uint16_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i sv = Load(s + i);
        const __m128i transparent = _mm_cmpeq_epi16(sv, zero);
        const int bits = _mm_movemask_epi8(transparent);
        // Whole blocks that are clear or solid (most of a shaped sprite) skip the merge; where the
        // source is 0 the mask keeps the destination, elsewhere the source wins and one OR merges them.
        if (bits == 0xFFFF) continue;
        if (bits == 0)
            Store(d + i, sv);
        else
            Store(d + i, _mm_or_si128(_mm_and_si128(transparent, Load(d + i)), sv));
    }
#endif
    for (; i < n; ++i) d[i] = s[i] ? s[i] : d[i];
}

// Only destination pixels of value 0 take the source.
inline void DestKeyRow(uint16_t* d, const uint16_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i dv = Load(d + i);
        Store(d + i, _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(dv, zero), Load(s + i)), dv));
    }
#endif
    for (; i < n; ++i) d[i] = d[i] ? d[i] : s[i];
}

// One opaque run of n >= 1 pixels. The last block of a run is stored where it ends, over pixels the
// run already copied, so a run needs no scalar tail and never writes outside itself.
inline void RunCopy(uint16_t* d, const uint16_t* s, int n) {
#if defined(__SSE2__)
    if (n >= 8) {
        for (int i = 0; i + 8 < n; i += 8) Store(d + i, Load(s + i));
        Store(d + n - 8, Load(s + n - 8));
        return;
    }
#endif
    if (n >= 4) {
        uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 4, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 4, &b, 8);
    } else if (n >= 2) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 2, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 2, &b, 4);
    } else {
        d[0] = s[0];
    }
}

// The runs of source rows sy .. sy + h - 1 that fall in columns sx .. sx + w - 1, copied to (dx, dy).
// Written as a macro so that each vector width's copy inlines into a loop compiled for that width.
#define KOVRANT_RUN_ROWS(COPY)                                                                           \
    const KeyRuns& k = src.keyRuns;                                                                      \
    const KeyRuns::Run* runs = k.runs.data();                                                            \
    const uint32_t* first = k.rowStart.data() + sy;                                                      \
    uint16_t* d = dst.Row(dy) + dx;                                                                      \
    const uint16_t* s = src.Row(sy);                                                                     \
    if (sx == 0 && w == src.width) {                                                                     \
        for (int row = 0; row < h; ++row, d += dst.pitch, s += src.pitch)                                \
            for (uint32_t r = first[row], end = first[row + 1]; r < end; ++r)                            \
                COPY(d + runs[r].start, s + runs[r].start, runs[r].length);                              \
        return;                                                                                          \
    }                                                                                                    \
    const int right = sx + w;                                                                            \
    for (int row = 0; row < h; ++row, d += dst.pitch, s += src.pitch)                                    \
        for (uint32_t r = first[row], end = first[row + 1]; r < end; ++r) {                              \
            const int a = std::max<int>(runs[r].start, sx);                                              \
            const int e = std::min<int>(runs[r].start + runs[r].length, right);                          \
            if (a < e) COPY(d + (a - sx), s + a, e - a);                                                 \
        }

void RunRows(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h) {
    KOVRANT_RUN_ROWS(RunCopy)
}

template <int Mode> inline void RowOf(uint16_t* d, const uint16_t* s, int n) {
    if constexpr (Mode == BlitSourceKey)
        SourceKeyRow(d, s, n);
    else if constexpr (Mode == BlitDestKey)
        DestKeyRow(d, s, n);
    else
        OpaqueRow(d, s, n);
}

inline void CopyRow(uint16_t* d, const uint16_t* s, int n, int mode) {
    switch (mode) {
    case BlitSourceKey:
        SourceKeyRow(d, s, n);
        break;
    case BlitDestKey:
        DestKeyRow(d, s, n);
        break;
    default:
        OpaqueRow(d, s, n);
        break;
    }
}

// Tiles and most sprites are 32 or 64 pixels wide: rows of a width known when compiling are a few
// straight stores, where a general row pays its loop and tail tests on every line.
template <int Mode, int Fixed>
void CopyRowsOf(uint16_t* d, int dpitch, const uint16_t* s, int spitch, int w, int h) {
    const int n = Fixed ? Fixed : w;
    for (int row = 0; row < h; ++row, d += dpitch, s += spitch) RowOf<Mode>(d, s, n);
}


#if defined(KOVRANT_AVX2_ROWS)
#define KOVRANT_AVX2 __attribute__((target("avx2")))
KOVRANT_AVX2 inline __m256i Load256(const uint16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
KOVRANT_AVX2 inline void Store256(uint16_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The same rules as the 128-bit rows, 16 pixels a step; the remainder goes to the 128-bit rows.
KOVRANT_AVX2 inline void OpaqueRowAvx2(uint16_t* d, const uint16_t* s, int n) {
    if (n > 256) {
        std::memcpy(d, s, size_t(n) * sizeof(uint16_t));
        return;
    }
    int i = 0;
    for (; i + 16 <= n; i += 16) Store256(d + i, Load256(s + i));
    OpaqueRow(d + i, s + i, n - i);
}

KOVRANT_AVX2 inline void SourceKeyRowAvx2(uint16_t* d, const uint16_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i sv = Load256(s + i);
        const __m256i transparent = _mm256_cmpeq_epi16(sv, zero);
        const int bits = _mm256_movemask_epi8(transparent);
        if (bits == -1) continue;
        if (bits == 0)
            Store256(d + i, sv);
        else
            Store256(d + i, _mm256_or_si256(_mm256_and_si256(transparent, Load256(d + i)), sv));
    }
    SourceKeyRow(d + i, s + i, n - i);
}

KOVRANT_AVX2 inline void DestKeyRowAvx2(uint16_t* d, const uint16_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i dv = Load256(d + i);
        Store256(d + i, _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi16(dv, zero), Load256(s + i)), dv));
    }
    DestKeyRow(d + i, s + i, n - i);
}

template <int Mode, int Fixed>
KOVRANT_AVX2 void CopyRowsOfAvx2(uint16_t* d, int dpitch, const uint16_t* s, int spitch, int w, int h) {
    const int n = Fixed ? Fixed : w;
    for (int row = 0; row < h; ++row, d += dpitch, s += spitch) {
        if constexpr (Mode == BlitSourceKey)
            SourceKeyRowAvx2(d, s, n);
        else if constexpr (Mode == BlitDestKey)
            DestKeyRowAvx2(d, s, n);
        else
            OpaqueRowAvx2(d, s, n);
    }
}


KOVRANT_AVX2 inline void RunCopyAvx2(uint16_t* d, const uint16_t* s, int n) {
    if (n < 16) return RunCopy(d, s, n);
    for (int i = 0; i + 16 < n; i += 16) Store256(d + i, Load256(s + i));
    Store256(d + n - 16, Load256(s + n - 16));
}

KOVRANT_AVX2 void RunRowsAvx2(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h) {
    KOVRANT_RUN_ROWS(RunCopyAvx2)
}

// 512-bit rows with per-pixel masks: a keyed copy becomes one masked store per 32 pixels, with no
// read of the destination at all, and the end of a row needs no scalar tail.
#define KOVRANT_AVX512 __attribute__((target("avx512f,avx512bw")))
template <int Mode> KOVRANT_AVX512 inline void Row32(uint16_t* d, const uint16_t* s, __mmask32 m) {
    if constexpr (Mode == BlitSourceKey) {
        const __m512i v = _mm512_maskz_loadu_epi16(m, s);
        _mm512_mask_storeu_epi16(d, _mm512_test_epi16_mask(v, v), v);
    } else if constexpr (Mode == BlitDestKey) {
        const __m512i dv = _mm512_maskz_loadu_epi16(m, d);
        const __mmask32 k = _mm512_mask_testn_epi16_mask(m, dv, dv);
        _mm512_mask_storeu_epi16(d, k, _mm512_maskz_loadu_epi16(k, s));
    } else {
        _mm512_mask_storeu_epi16(d, m, _mm512_maskz_loadu_epi16(m, s));
    }
}

template <int Mode, int Fixed>
KOVRANT_AVX512 void CopyRowsOfAvx512(uint16_t* d, int dpitch, const uint16_t* s, int spitch, int w, int h) {
    const int n = Fixed ? Fixed : w;
    const int whole = n & ~31;
    const __mmask32 rest = __mmask32((1u << (n & 31)) - 1);
    for (int row = 0; row < h; ++row, d += dpitch, s += spitch) {
        if (Mode == BlitOpaque && n > 256) {
            std::memcpy(d, s, size_t(n) * sizeof(uint16_t));
            continue;
        }
        for (int i = 0; i < whole; i += 32) Row32<Mode>(d + i, s + i, __mmask32(0xFFFFFFFFu));
        if (rest) Row32<Mode>(d + whole, s + whole, rest);
    }
}


// A run is whole 32-pixel stores and one masked store for its end.
KOVRANT_AVX512 inline void RunCopyAvx512(uint16_t* d, const uint16_t* s, int n) {
    int i = 0;
    for (; i + 32 <= n; i += 32) _mm512_storeu_si512(d + i, _mm512_loadu_si512(s + i));
    if (i < n) {
        const __mmask32 m = __mmask32((1u << (n - i)) - 1);
        _mm512_mask_storeu_epi16(d + i, m, _mm512_maskz_loadu_epi16(m, s + i));
    }
}

KOVRANT_AVX512 void RunRowsAvx512(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w,
                                  int h) {
    KOVRANT_RUN_ROWS(RunCopyAvx512)
}

VectorRows BestRows() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return VectorRows::Avx512;
    if (__builtin_cpu_supports("avx2")) return VectorRows::Avx2;
    return VectorRows::Sse2;
}
#else
VectorRows BestRows() {
    return VectorRows::Sse2;
}
#endif

// The copiers of one vector row width: rows by mode and width (32, 64, any other), and runs. A copy
// takes its copier from the table in use with one indexed call, where choosing by width, then by
// mode, then by row width cost a switch and a call each, for every one of the hundreds of sprites a
// frame draws.
using RowsFn = void (*)(uint16_t* d, int dpitch, const uint16_t* s, int spitch, int w, int h);
using RunsFn = void (*)(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h);
struct Copiers {
    RowsFn rows[3][3];
    RunsFn runs;
    VectorRows width;
};

#define KOVRANT_COPIERS(ROWS, RUNS, WIDTH)                                                                \
    Copiers {                                                                                            \
        {{ROWS<BlitOpaque, 32>, ROWS<BlitOpaque, 64>, ROWS<BlitOpaque, 0>},                              \
         {ROWS<BlitSourceKey, 32>, ROWS<BlitSourceKey, 64>, ROWS<BlitSourceKey, 0>},                     \
         {ROWS<BlitDestKey, 32>, ROWS<BlitDestKey, 64>, ROWS<BlitDestKey, 0>}},                          \
            RUNS, WIDTH                                                                                  \
    }

const Copiers& CopiersFor(VectorRows rows) {
    static const Copiers sse2 = KOVRANT_COPIERS(CopyRowsOf, RunRows, VectorRows::Sse2);
#if defined(KOVRANT_AVX2_ROWS)
    static const Copiers avx2 = KOVRANT_COPIERS(CopyRowsOfAvx2, RunRowsAvx2, VectorRows::Avx2);
    static const Copiers avx512 = KOVRANT_COPIERS(CopyRowsOfAvx512, RunRowsAvx512, VectorRows::Avx512);
    if (rows == VectorRows::Avx512) return avx512;
    if (rows == VectorRows::Avx2) return avx2;
#endif
    return sse2;
}

const Copiers*& CopiersInUse() {
    static const Copiers* copiers = &CopiersFor(BestRows());
    return copiers;
}

inline int WidthClass(int w) {
    return w == 32 ? 0 : w == 64 ? 1 : 2;
}

KeyedCopies& KeyedCopiesInUse() {
    static KeyedCopies way = KeyedCopies::Fastest;
    return way;
}

// Whether a keyed copy of src takes its runs with the rows now in use.
bool CopyByRuns(const Surface& src, const Copiers& copiers) {
    if (!src.KeyRunsCurrent()) return false;
    switch (KeyedCopiesInUse()) {
    case KeyedCopies::Runs:
        return true;
    case KeyedCopies::MaskedRows:
        return false;
    default:
        return src.keyRuns.runsFaster >> int(copiers.width) & 1;
    }
}

// A surface drawn onto itself: walk rows away from the overlap and stage each row, so every source
// pixel is read before it can be overwritten. Kept out of the copies between two surfaces, which
// then need no room for the staged row.
__attribute__((noinline)) void CopyOntoItself(Surface& s, int dx, int dy, int sx, int sy, int w, int h, int mode) {
    constexpr int Chunk = 512;
    uint16_t staged[Chunk];
    const bool upward = dy > sy, leftward = dx > sx;
    const int chunks = (w + Chunk - 1) / Chunk;
    for (int i = 0; i < h; ++i) {
        const int row = upward ? h - 1 - i : i;
        for (int c = 0; c < chunks; ++c) {
            const int col = (leftward ? chunks - 1 - c : c) * Chunk;
            const int n = std::min(Chunk, w - col);
            std::memcpy(staged, std::as_const(s).Row(sy + row) + sx + col, size_t(n) * sizeof(uint16_t));
            CopyRow(s.Row(dy + row) + dx + col, staged, n, mode);
        }
    }
}

// Copies a w x h block that already lies inside both surfaces.
inline void CopyBlock(Surface& dst, int dx, int dy, const Surface& src, int sx, int sy, int w, int h, int mode) {
    if (&dst == &src) return CopyOntoItself(dst, dx, dy, sx, sy, w, h, mode);
    const Copiers& copiers = *CopiersInUse();
    if (mode == BlitSourceKey && CopyByRuns(src, copiers))
        copiers.runs(dst, dx, dy, src, sx, sy, w, h);
    else
        copiers.rows[mode == BlitSourceKey || mode == BlitDestKey ? mode : BlitOpaque][WidthClass(w)](
            dst.Row(dy) + dx, dst.pitch, src.Row(sy) + sx, src.pitch, w, h);
}

// Clips the source placed at (x, y) against [left, right) x [top, bottom) and copies what remains.
inline void ClippedCopy(Surface& dst, Wide x, Wide y, const Surface& src, Wide left, Wide top, Wide right,
                        Wide bottom, int mode) {
    left = std::max<Wide>(left, 0);
    top = std::max<Wide>(top, 0);
    right = std::min<Wide>(right, dst.width);
    bottom = std::min<Wide>(bottom, dst.height);
    const Wide dx = std::max(x, left), dy = std::max(y, top);
    const Wide ex = std::min(x + src.width, right), ey = std::min(y + src.height, bottom);
    if (ex <= dx || ey <= dy) return;
    CopyBlock(dst, int(dx), int(dy), src, int(dx - x), int(dy - y), int(ex - dx), int(ey - dy), mode);
}

inline bool Drawable(const TSprite& s) {
    return s.Surface && s.Surface->width > 0 && s.Surface->height > 0;
}

inline void Centre(Wide& x, Wide& y, const Surface& s, bool centre) {
    if (!centre) return;
    x -= Wide(unsigned(s.width) / 2);
    y -= Wide(unsigned(s.height) / 2);
}

void FillRect(Surface& s, int x1, int y1, int x2, int y2, uint16_t colour) {
    for (int y = y1; y < y2; ++y) std::fill(s.Row(y) + x1, s.Row(y) + x2, colour);
}

// Clamps an inclusive rectangle to the surface; false when nothing of it remains.
bool ClampInclusive(const Surface& s, Wide& x1, Wide& y1, Wide& x2, Wide& y2) {
    x1 = std::max<Wide>(x1, 0);
    y1 = std::max<Wide>(y1, 0);
    x2 = std::min<Wide>(x2, s.width - 1);
    y2 = std::min<Wide>(y2, s.height - 1);
    return x1 <= x2 && y1 <= y2;
}

template <class PixelFn> void ForEachPixel(Surface& s, Wide x1, Wide y1, Wide x2, Wide y2, PixelFn fn) {
    for (Wide y = y1; y <= y2; ++y) {
        uint16_t* row = s.Row(int(y));
        for (Wide x = x1; x <= x2; ++x) row[x] = fn(row[x]);
    }
}

template <bool Is565> void DarkenImpl(TSprite& sprite, int x1i, int y1i, int x2i, int y2i, int level) {
    if (!Drawable(sprite)) return;
    Surface& s = *sprite.Surface;
    Wide x1 = x1i, y1 = y1i, x2 = x2i, y2 = y2i;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (!(x1 < s.width && y1 < s.height && x2 > 4 && y2 > 4)) return;
    if (!ClampInclusive(s, x1, y1, x2, y2)) return;
    // A negative level would brighten; channels are capped so they never spill into their neighbours.
    const int l = std::clamp(level, -64, 64);
    ForEachPixel(s, x1, y1, x2, y2, [l](uint16_t c) {
        if constexpr (Is565) {
            const int r = std::clamp(int(c >> 11) - l, 0, 31);
            const int g = std::clamp(std::max(int((c >> 5) & 0x3F) - l, 0) - l, 0, 63);
            const int b = std::clamp(int(c & 0x1F) - l, 0, 31);
            return uint16_t(r << 11 | g << 5 | b);
        } else {
            const int r = std::clamp(int((c >> 10) & 0x1F) - l, 0, 31);
            const int g = std::clamp(int((c >> 5) & 0x1F) - l, 0, 31);
            const int b = std::clamp(int(c & 0x1F) - l, 0, 31);
            return uint16_t(r << 10 | g << 5 | b);
        }
    });
}

template <bool Is565>
void TintImpl(TSprite& sprite, int x1i, int y1i, int x2i, int y2i, int r, int g, int b) {
    if (!Drawable(sprite)) return;
    Surface& s = *sprite.Surface;
    Wide x1 = x1i, y1 = y1i, x2 = x2i, y2 = y2i;
    // The ends are not ordered; a reversed rectangle tints nothing.
    if (x2 < x1 || y2 < y1) return;
    if (!ClampInclusive(s, x1, y1, x2, y2)) return;
    // Components outside a byte would carry into the next channel.
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    ForEachPixel(s, x1, y1, x2, y2, [r, g, b](uint16_t c) {
        if constexpr (Is565) {
            const int rr = (int(c >> 11) * 8 + r) >> 4;
            const int gg = (int((c >> 5) & 0x3F) * 4 + g) >> 3;
            const int bb = (int(c & 0x1F) * 8 + b) >> 4;
            return uint16_t(rr << 11 | gg << 5 | bb);
        } else {
            const int rr = (int((c >> 10) & 0x1F) * 8 + r) >> 4;
            const int gg = (int((c >> 5) & 0x1F) * 8 + g) >> 4;
            const int bb = (int(c & 0x1F) * 8 + b) >> 4;
            return uint16_t(rr << 10 | gg << 5 | bb);
        }
    });
}

// Cost of a keyed copy in units of one vector store, per vector width (8, 16 or 32 pixels): masked
// rows test and merge every block of every row; runs pay a fixed cost per run (finding it, the loop,
// the overlapping last store) and a store per block of it, and nothing for the clear pixels. Measured
// in bench/Blitters.cpp: scattered pixels (short runs) go by masked rows, shapes (long runs) by runs.
constexpr int kPixelsPerBlock[] = {8, 16, 32};
constexpr double kMaskedBlockCost[] = {2.0, 2.0, 1.5};
constexpr double kRunCost[] = {2.0, 1.5, 2.5};
constexpr double kRowCost = 0.5;

uint8_t RunsFaster(const Surface& s) {
    uint8_t faster = 0;
    for (int rows = 0; rows < 3; ++rows) {
        const int block = kPixelsPerBlock[rows];
        const double masked = double(s.height) * ((s.width + block - 1) / block) * kMaskedBlockCost[rows];
        double byRuns = double(s.height) * kRowCost;
        for (const KeyRuns::Run& r : s.keyRuns.runs) byRuns += kRunCost[rows] + (r.length + block - 1) / block;
        if (byRuns < masked) faster |= uint8_t(1u << rows);
    }
    return faster;
}

// A keyed copy from a surface other than the destination needs runs that match its pixels.
void KeepKeyRunsCurrent(Surface& src, const Surface& dst) {
    if (&src != &dst && !src.KeyRunsCurrent()) MakeKeyRuns(src);
}

} // namespace

void MakeKeyRuns(Surface& surface) {
    KeyRuns& k = surface.keyRuns;
    k.rowStart.clear();
    k.runs.clear();
    k.made = false;
    const Surface& s = surface; // reading through a const surface leaves the pixels unchanged
    if (s.width <= 0 || s.height <= 0 || s.width > 0xFFFF || s.pixels.size() < size_t(s.pitch) * size_t(s.height)) {
        surface.pixels.MarkSeen();
        return;
    }
    k.rowStart.reserve(size_t(s.height) + 1);
    for (int y = 0; y < s.height; ++y) {
        k.rowStart.push_back(uint32_t(k.runs.size()));
        const uint16_t* row = s.Row(y);
        int x = 0;
        while (x < s.width) {
            while (x < s.width && row[x] == 0) ++x;
            if (x == s.width) break;
            const int start = x;
            while (x < s.width && row[x] != 0) ++x;
            k.runs.push_back({uint16_t(start), uint16_t(x - start)});
        }
    }
    k.rowStart.push_back(uint32_t(k.runs.size()));
    k.runsFaster = RunsFaster(s);
    k.made = true;
    surface.pixels.MarkSeen();
}

KeyedCopies UseKeyedCopies(KeyedCopies way) {
    KeyedCopiesInUse() = way;
    return way;
}

VectorRows UseVectorRows(VectorRows widest) {
    CopiersInUse() = &CopiersFor(std::min(widest, BestRows()));
    return CopiersInUse()->width;
}

void DrawSprite(TSprite& dest, int x, int y, const TSprite& src, bool centre, int mode) {
    if (!Drawable(src) || !Drawable(dest)) return;
    if (mode == BlitSourceKey) KeepKeyRunsCurrent(*src.Surface, *dest.Surface);
    Wide wx = x, wy = y;
    Centre(wx, wy, *src.Surface, centre);
    Surface& d = *dest.Surface;
    ClippedCopy(d, wx, wy, *src.Surface, 0, 0, d.width, d.height, mode);
}

void DrawSpriteClipped(TSprite& dest, int x, int y, const TSprite& src, bool centre, const ClipRect& clip,
                       int mode) {
    if (!Drawable(src) || !Drawable(dest)) return;
    if (mode == BlitSourceKey) KeepKeyRunsCurrent(*src.Surface, *dest.Surface);
    Wide wx = x, wy = y;
    Centre(wx, wy, *src.Surface, centre);
    ClippedCopy(*dest.Surface, wx, wy, *src.Surface, clip.left, clip.top, clip.right, clip.bottom, mode);
}

void DrawSpriteScaled(TSprite& dest, int x, int y, int width, int height, const TSprite& src, bool centre,
                      int mode) {
    if (!Drawable(src) || !Drawable(dest)) return;
    const Surface& s = *src.Surface;
    Surface& d = *dest.Surface;
    Wide wx = x, wy = y, w = width, h = height;
    Centre(wx, wy, s, centre);
    if (w <= 0 || h <= 0) return;
    // Source rectangle, right and bottom exclusive: the last column and row are left out.
    Wide sl = 0, st = 0, sr = s.width - 1, sb = s.height - 1;
    // The right and bottom cuts are scaled by the whole requested size: scaling them by what is left
    // after a left or top cut would shrink the source and can leave nothing to draw.
    const Wide fullX = wx, fullY = wy, fullW = w, fullH = h;
    if (wx < 0) {
        sl = (-wx * s.width) / w;
        w += wx;
        wx = 0;
    }
    if (wy < 0) {
        st = (-wy * s.height) / h;
        h += wy;
        wy = 0;
    }
    if (w <= 0 || h <= 0) return;
    if (wx + w >= d.width) {
        sr = ((d.width - fullX) * s.width) / fullW;
        w -= wx + w - d.width;
    }
    if (wy + h >= d.height) {
        sb = ((d.height - fullY) * s.height) / fullH;
        h -= wy + h - d.height;
    }
    if (w <= 0 || h <= 0 || sr <= sl || sb <= st) return;
    const Wide spanX = sr - sl, spanY = sb - st;

    // Destination column i shows source column sl + i * spanX / w; the map is built a chunk at a
    // time in a fixed buffer, so no call allocates.
    constexpr int Chunk = 1024;
    int32_t columns[Chunk];
    uint16_t staged[Chunk];
    const bool sameSurface = &d == &s;
    for (Wide c0 = 0; c0 < w; c0 += Chunk) {
        const int n = int(std::min<Wide>(Chunk, w - c0));
        for (int i = 0; i < n; ++i) columns[i] = int32_t(sl + ((c0 + i) * spanX) / w);
        Wide previousSourceRow = -1;
        for (Wide row = 0; row < h; ++row) {
            const Wide sourceRow = st + (row * spanY) / h;
            uint16_t* out = d.Row(int(wy + row)) + (wx + c0);
            if (mode == BlitOpaque && sourceRow == previousSourceRow && !sameSurface) {
                // Rows repeated by the stretch are copies of the row just drawn.
                std::memcpy(out, out - d.pitch, size_t(n) * sizeof(uint16_t));
                continue;
            }
            const uint16_t* in = s.Row(int(sourceRow));
            for (int i = 0; i < n; ++i) staged[i] = in[columns[i]];
            CopyRow(out, staged, n, mode);
            previousSourceRow = sourceRow;
        }
    }
}

void FillSprite(TSprite& sprite, uint16_t colour) {
    if (!Drawable(sprite)) return;
    Surface& s = *sprite.Surface;
    FillRect(s, 0, 0, s.width, s.height, colour);
}

void HorzLine(TSprite& sprite, int x1, int x2, uint16_t colour, int y) {
    if (!Drawable(sprite)) return;
    Surface& s = *sprite.Surface;
    if (x2 < x1) std::swap(x1, x2);
    if (!(y > 0 && y < s.height && x1 < s.width && x2 >= 0)) return;
    const int left = std::max(x1, 0), right = std::min(x2, s.width);
    if (left < right) FillRect(s, left, y, right, y + 1, colour);
}

void VertLine(TSprite& sprite, int x, int y1, uint16_t colour, int y2) {
    if (!Drawable(sprite)) return;
    Surface& s = *sprite.Surface;
    if (y2 < y1) std::swap(y1, y2);
    if (!(x > 0 && x < s.width && y1 < s.height && y2 >= 0)) return;
    const int top = std::max(y1, 0), bottom = std::min(y2, s.height);
    if (top < bottom) FillRect(s, x, top, x + 1, bottom, colour);
}

void FrameRect(TSprite& sprite, int left, int top, uint16_t colour, int bottom, int right) {
    HorzLine(sprite, left, right, colour, top);
    // right + 1 cannot overflow into a negative end for any real rectangle; saturate to be sure.
    HorzLine(sprite, left, right == INT32_MAX ? right : right + 1, colour, bottom);
    VertLine(sprite, left, top, colour, bottom);
    VertLine(sprite, right, top, colour, bottom);
}

void Darken565(TSprite& sprite, int x1, int y1, int x2, int y2, int level) {
    DarkenImpl<true>(sprite, x1, y1, x2, y2, level);
}
void Darken555(TSprite& sprite, int x1, int y1, int x2, int y2, int level) {
    DarkenImpl<false>(sprite, x1, y1, x2, y2, level);
}
void Tint565(TSprite& sprite, int x1, int y1, int x2, int y2, int r, int g, int b) {
    TintImpl<true>(sprite, x1, y1, x2, y2, r, g, b);
}
void Tint555(TSprite& sprite, int x1, int y1, int x2, int y2, int r, int g, int b) {
    TintImpl<false>(sprite, x1, y1, x2, y2, r, g, b);
}

void OrBlit(TSprite& dest, int x, int y, bool centre, const MemoryImage& image) {
    if (!Drawable(dest) || !image.pixels || image.width <= 0 || image.height <= 0) return;
    Surface& d = *dest.Surface;
    Wide wx = x, wy = y;
    if (centre) {
        wx -= Wide(unsigned(image.width) / 2);
        wy -= Wide(unsigned(image.height) / 2);
    }
    if (!(wx < d.width && wy < d.height && wx + image.width > 4 && wy + image.height > 4)) return;
    Wide skipX = 0, skipY = 0, w = image.width, h = image.height;
    if (wx < 0) {
        skipX = -wx;
        w += wx;
        wx = 0;
    }
    if (wy < 0) {
        skipY = -wy;
        h += wy;
        wy = 0;
    }
    w = std::min<Wide>(w, d.width - wx);
    h = std::min<Wide>(h, d.height - wy);
    w &= ~Wide(3);
    if (w <= 1 || h <= 0) return;
    for (Wide row = 0; row < h; ++row) {
        const uint16_t* in = image.pixels + (skipY + row) * image.width + skipX;
        uint16_t* out = d.Row(int(wy + row)) + wx;
        for (Wide i = 0; i < w; ++i) out[i] |= in[i];
    }
}

} // namespace kov

/*
 * Reduces an RGBA image to an 8-bit indexed image with at most maxColours palette entries. If the
 * opaque pixels use few enough distinct colours, they get an exact palette in colour order.
 * Otherwise they are gathered into 5-6-5 histogram cells, split by median cut into one box per
 * slot, refined by Lloyd passes, and each pixel is mapped to its nearest palette colour. With
 * reserveIndexZero, index 0 is kept for pixels whose alpha is below 128, and the palette starts at
 * 1.
 */
#include "writers/Quantize.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace kov::writers {
namespace {

struct Colour {
    int r = 0, g = 0, b = 0;
};

// One histogram cell: the colours of a 5-6-5 bucket (what the game can show), summed.
struct Cell {
    int64_t r = 0, g = 0, b = 0;
    int64_t count = 0;
    // Cells hold sums rather than means, so merging two cells is plain addition; Mean is only
    // valid on a cell with a nonzero count.
    Colour Mean() const { return {int(r / count), int(g / count), int(b / count)}; }
};

Colour Unpack(uint32_t argb) {
    return {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
}

// Weighted so that green, to which the eye is most sensitive, counts most.
int Distance(const Colour& a, const Colour& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    // A difference of 10 in green alone scores 400; the same difference in red alone scores 200.
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

int Nearest(const std::vector<Colour>& palette, const Colour& c) {
    int best = 0, bestDistance = Distance(palette[0], c);
    // Stops at an exact match, since nothing beats a distance of 0. The palette must not be empty.
    for (int i = 1; i < int(palette.size()) && bestDistance > 0; ++i) {
        const int d = Distance(palette[size_t(i)], c);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

int Channel(const Colour& c, int axis) {
    return axis == 0 ? c.r : axis == 1 ? c.g : c.b;
}

// A box of histogram cells with its statistics kept up to date, so choosing the next box to split
// does not walk every cell again.
struct Box {
    std::vector<Cell> cells;
    int64_t weight = 0;
    int axis = 1;   // longest axis
    int spread = 0; // its extent

    explicit Box(std::vector<Cell> c) : cells(std::move(c)) {
        // The ranges are measured on the cells' means, not on the full extent of each bucket.
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (const auto& cell : cells) {
            weight += cell.count;
            const Colour m = cell.Mean();
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], Channel(m, a));
                hi[a] = std::max(hi[a], Channel(m, a));
            }
        }
        axis = 1; // green first on ties
        for (int a : {0, 2})
            if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
        spread = hi[axis] - lo[axis];
    }
};

std::vector<Colour> MedianCut(std::vector<Cell> cells, int slots) {
    std::vector<Box> boxes;
    boxes.emplace_back(std::move(cells));
    while (int(boxes.size()) < slots) {
        // Split the box whose spread, weighted by its pixel count, is largest.
        int pick = -1;
        double bestScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box& box = boxes[size_t(i)];
            if (box.cells.size() < 2) continue;
            // The +1 lets a box whose cells share one value on the axis still be chosen by its
            // weight. Boxes with fewer than two cells are skipped because they cannot be split.
            const double score = double(box.spread + 1) * double(box.weight);
            if (score > bestScore) bestScore = score, pick = i;
        }
        // No box has two cells left, so the palette ends with fewer colours than slots.
        if (pick < 0) break;
        std::vector<Cell> all = std::move(boxes[size_t(pick)].cells);
        const int axis = boxes[size_t(pick)].axis;
        const int64_t half = boxes[size_t(pick)].weight / 2;
        std::stable_sort(all.begin(), all.end(), [axis](const Cell& a, const Cell& b) {
            return Channel(a.Mean(), axis) < Channel(b.Mean(), axis);
        });
        int64_t running = 0;
        // The split goes at the first index where the running count reaches half the weight, kept
        // between 1 and size - 1 so both halves are nonempty. Counts 1, 1, 8 with half = 5 split
        // after the second cell.
        size_t split = 1;
        for (size_t i = 0; i + 1 < all.size(); ++i) {
            running += all[i].count;
            split = i + 1;
            if (running >= half) break;
        }
        std::vector<Cell> upper(all.begin() + std::ptrdiff_t(split), all.end());
        all.resize(split);
        boxes[size_t(pick)] = Box(std::move(all));
        boxes.emplace_back(std::move(upper));
    }
    std::vector<Colour> palette;
    for (const auto& box : boxes) {
        Cell sum;
        // Each palette colour is the pixel-weighted mean of the whole box, not the mean of its
        // cells' means.
        for (const auto& c : box.cells) sum.r += c.r, sum.g += c.g, sum.b += c.b, sum.count += c.count;
        palette.push_back(sum.Mean());
    }
    return palette;
}

// A few Lloyd passes move each palette colour to the mean of the cells nearest to it.
void Refine(std::vector<Colour>& palette, const std::vector<Cell>& cells, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<Cell> sums(palette.size());
        for (const auto& cell : cells) {
            Cell& s = sums[size_t(Nearest(palette, cell.Mean()))];
            s.r += cell.r, s.g += cell.g, s.b += cell.b, s.count += cell.count;
        }
        for (size_t i = 0; i < palette.size(); ++i)
            if (sums[i].count > 0) palette[i] = sums[i].Mean();
    }
}

} // namespace

Image8 Quantize(const ImageRgba& image, int maxColours, bool reserveIndexZero) {
    // The minimum is 2 when index 0 is reserved, so at least one slot is left for colours.
    maxColours = std::clamp(maxColours, reserveIndexZero ? 2 : 1, 256);
    const int first = reserveIndexZero ? 1 : 0;
    const int slots = maxColours - first;

    Image8 out(std::max(image.width, 0), std::max(image.height, 0));
    const size_t count = std::min(out.pixels.size(), image.pixels.size());
    // Without reserveIndexZero every pixel counts as opaque, whatever its alpha.
    auto opaque = [&](size_t i) { return !reserveIndexZero || (image.pixels[i] >> 24) >= 128; };

    // Exact palette when the picture has few enough colours: round trips stay lossless.
    std::map<uint32_t, int> exact;
    // Stops once the map holds one more colour than there are slots, which is enough to know the
    // exact palette will not fit.
    for (size_t i = 0; i < count && int(exact.size()) <= slots; ++i)
        if (opaque(i)) exact.emplace(image.pixels[i] & 0xFFFFFF, 0);

    std::vector<Colour> palette;
    if (int(exact.size()) <= slots) {
        for (auto& [rgb, index] : exact) {
            index = first + int(palette.size());
            palette.push_back(Unpack(rgb));
        }
        for (size_t i = 0; i < count; ++i)
            out.pixels[i] = opaque(i) ? uint8_t(exact[image.pixels[i] & 0xFFFFFF]) : 0;
    } else {
        std::map<uint16_t, Cell> histogram; // ordered: the palette never depends on hash order
        for (size_t i = 0; i < count; ++i) {
            if (!opaque(i)) continue;
            const Colour c = Unpack(image.pixels[i]);
            Cell& cell = histogram[Rgb565(c.r, c.g, c.b)];
            cell.r += c.r, cell.g += c.g, cell.b += c.b, ++cell.count;
        }
        std::vector<Cell> cells;
        cells.reserve(histogram.size());
        for (const auto& [key, cell] : histogram) cells.push_back(cell);
        palette = MedianCut(cells, slots);
        Refine(palette, cells, 3);

        // Caches the nearest index for each distinct colour, so a repeated colour searches the
        // palette only once.
        std::unordered_map<uint32_t, uint8_t> nearest;
        for (size_t i = 0; i < count; ++i) {
            if (!opaque(i)) continue;
            const uint32_t rgb = image.pixels[i] & 0xFFFFFF;
            auto found = nearest.find(rgb);
            if (found == nearest.end())
                found = nearest.emplace(rgb, uint8_t(first + Nearest(palette, Unpack(rgb)))).first;
            out.pixels[i] = found->second;
        }
    }
    // Palette entry i is written at index first + i, three bytes each; when index 0 is reserved,
    // this loop does not write it.
    for (size_t i = 0; i < palette.size(); ++i) {
        const size_t at = size_t(first) + i;
        out.palette[at * 3] = uint8_t(palette[i].r);
        out.palette[at * 3 + 1] = uint8_t(palette[i].g);
        out.palette[at * 3 + 2] = uint8_t(palette[i].b);
    }
    return out;
}

} // namespace kov::writers

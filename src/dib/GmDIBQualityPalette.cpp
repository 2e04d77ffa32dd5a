/*
 * Chooses a reduced palette for a weighted colour histogram and stores each entry's palette index
 * in the entry. The entries are split into boxes, each cut made about the mean of the channel of
 * largest weighted error. The box means seed the palette, and ten passes of nearest-colour
 * averaging refine it. TNearestColor speeds every lookup by starting from the entry's current
 * index. The palette is then rounded to bytes, and colours that no entry uses are handed to the
 * entries of largest error, while DropUnusedColors compacts the colour table of a 4- or 8-bit
 * record.
 */
#include "dib/GmDIBQualityPalette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace glimmo {
namespace {

// The squared distance in RGB space, compared only with other squared distances or passed through
// a square root.
inline double distance(const TPaletteColor& c, double red, double green, double blue) {
    const double r = c.Red - red, g = c.Green - green, b = c.Blue - blue;
    return r * r + g * g + b * b;
}

// A range [begin, end) of the entries vector, with weighted sums that give its mean and its
// squared error on each channel.
struct Box {
    size_t begin = 0, end = 0;
    double weight = 0, sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};

    // The sum of w*v*v minus (sum of w*v) squared divided by the weight. Weights 1 and 1 at values
    // 0 and 10 give 100 - 100/2 = 50.
    double channelError(int c) const { return squares[c] - sum[c] * sum[c] / weight; }
    double error() const {
        // A box of one entry counts as having no error, so it is not preferred for splitting.
        return end - begin < 2 ? 0 : channelError(0) + channelError(1) + channelError(2);
    }
    TPaletteColor mean() const { return {sum[0] / weight, sum[1] / weight, sum[2] / weight}; }
};

// Channel 0 is red, 1 is green and 2 is blue.
inline double channel(const TColorEntry& e, int c) {
    return c == 0 ? e.Red : (c == 1 ? e.Green : e.Blue);
}

Box makeBox(const std::vector<TColorEntry>& entries, size_t begin, size_t end) {
    Box box;
    box.begin = begin, box.end = end;
    for (size_t i = begin; i < end; ++i) {
        const TColorEntry& e = entries[i];
        box.weight += e.Weight;
        for (int c = 0; c < 3; ++c) {
            const double v = channel(e, c);
            box.sum[c] += e.Weight * v;
            box.squares[c] += e.Weight * v * v;
        }
    }
    return box;
}

// Splits the box of largest error on its channel of largest error, about that channel's
// mean, until there are Colors boxes or no box holds two colours.
std::vector<Box> splitBoxes(std::vector<TColorEntry>& entries, int colors,
                            const std::function<void()>& step) {
    // The first box holds every entry.
    std::vector<Box> boxes{makeBox(entries, 0, entries.size())};
    while (static_cast<int>(boxes.size()) < colors) {
        // On equal errors the earlier box is kept.
        size_t worst = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error() > boxes[worst].error()) worst = i;
        const Box box = boxes[worst];
        // The loop stops once the chosen box has a single entry, so there can be fewer boxes than
        // Colors.
        if (box.end - box.begin < 2) break;
        int c = 0;
        for (int k = 1; k < 3; ++k)
            if (box.channelError(k) > box.channelError(c)) c = k;
        // The partition reorders only this box's range, putting entries at or below the mean
        // first, so the ranges of the other boxes stay valid.
        const double mean = box.sum[c] / box.weight;
        auto middle = std::partition(entries.begin() + box.begin, entries.begin() + box.end,
                                     [&](const TColorEntry& e) { return channel(e, c) <= mean; });
        size_t split = static_cast<size_t>(middle - entries.begin());
        // Rounding can leave every colour on one side; then any cut is better than none.
        if (split == box.begin || split == box.end) split = box.begin + 1;
        // The left half replaces the split box in place and the right half is appended, so the
        // ranges of all boxes stay disjoint.
        boxes[worst] = makeBox(entries, box.begin, split);
        boxes.push_back(makeBox(entries, split, box.end));
        // Step is called once for each split, which makes at most Colors - 1 calls.
        if (step) step();
    }
    return boxes;
}

// One pass of nearest-colour averaging: every entry goes to its nearest colour, and each
// colour becomes the mean of what it received (a colour that received nothing stays).
void refine(std::vector<TColorEntry>& entries, std::vector<TPaletteColor>& palette) {
    // The finder holds its own copy of the palette, so the colours updated below do not affect the
    // lookups of this pass.
    const TNearestColor nearest(palette);
    // Each colour has four running sums: weighted red, weighted green, weighted blue and total
    // weight.
    std::vector<double> sums(palette.size() * 4, 0.0);
    for (TColorEntry& e : entries) {
        // The entry's previous index serves as the search guess.
        e.Index = nearest.Find(e.Red, e.Green, e.Blue, e.Index);
        double* s = &sums[static_cast<size_t>(e.Index) * 4];
        s[0] += e.Weight * e.Red, s[1] += e.Weight * e.Green, s[2] += e.Weight * e.Blue;
        s[3] += e.Weight;
    }
    for (size_t i = 0; i < palette.size(); ++i) {
        const double* s = &sums[i * 4];
        // A colour that received zero weight keeps its previous value.
        if (s[3] > 0) palette[i] = {s[0] / s[3], s[1] / s[3], s[2] / s[3]};
    }
}

uint8_t toByte(double value) {
    // The value is rounded first and then clamped, so 255.6 becomes 256 and then 255.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Rounds the palette to bytes and maps every entry to its nearest rounded colour.
void settle(std::vector<TColorEntry>& entries, std::vector<TPaletteColor>& palette) {
    // Rounding moves the colours, so every entry is mapped again against the rounded values.
    for (TPaletteColor& c : palette)
        c = {double(toByte(c.Red)), double(toByte(c.Green)), double(toByte(c.Blue))};
    const TNearestColor nearest(palette);
    for (TColorEntry& e : entries) e.Index = nearest.Find(e.Red, e.Green, e.Blue, e.Index);
}

// A colour that no entry chose is given to the entry of largest remaining error, which
// then holds it alone at no error; the other entries keep their (still usable) colours.
std::vector<size_t> fillUnused(std::vector<TColorEntry>& entries,
                               std::vector<TPaletteColor>& palette) {
    std::vector<char> used(palette.size(), 0);
    // Marks every palette index that some entry holds.
    for (const TColorEntry& e : entries) used[static_cast<size_t>(e.Index)] = 1;
    std::vector<size_t> order;
    for (size_t i = 0; i < palette.size(); ++i)
        if (!used[i]) order.push_back(i);
    if (order.empty()) return order;
    auto error = [&](const TColorEntry& e) {
        return e.Weight * distance(palette[static_cast<size_t>(e.Index)], e.Red, e.Green, e.Blue);
    };
    // Entry indices, partly sorted so that the Take entries of largest weighted error come first.
    std::vector<size_t> worst(entries.size());
    std::iota(worst.begin(), worst.end(), size_t{0});
    // Each entry can take at most one fresh colour.
    const size_t take = std::min(order.size(), worst.size());
    std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(take), worst.end(),
                      [&](size_t a, size_t b) { return error(entries[a]) > error(entries[b]); });
    for (size_t k = 0; k < take; ++k) {
        TColorEntry& e = entries[worst[k]];
        // The entries after this one in the sorted prefix have no greater error, so once one entry
        // sits on its colour, the rest do as well.
        if (error(e) <= 0) break;
        palette[order[k]] = {double(toByte(e.Red)), double(toByte(e.Green)),
                             double(toByte(e.Blue))};
        e.Index = static_cast<int32_t>(order[k]);
    }
    // Returns every unused index, including any left unfilled, and offer treats all of them as
    // fresh.
    return order;
}

// Entries move to any of the Fresh colours that is nearer than their own.
void offer(std::vector<TColorEntry>& entries, const std::vector<TPaletteColor>& palette,
           const std::vector<size_t>& fresh) {
    for (TColorEntry& e : entries) {
        // The search starts from the entry's current colour, so an entry moves only to a strictly
        // nearer fresh one.
        double best = distance(palette[static_cast<size_t>(e.Index)], e.Red, e.Green, e.Blue);
        for (size_t i : fresh) {
            const double d = distance(palette[i], e.Red, e.Green, e.Blue);
            if (d < best) best = d, e.Index = static_cast<int32_t>(i);
        }
    }
}

// Boxes, then nearest-colour averaging, on Work.
std::vector<TPaletteColor> searchPalette(std::vector<TColorEntry>& work, int colors,
                                         const std::function<void()>& step) {
    // Step is passed through to splitBoxes.
    const std::vector<Box> boxes = splitBoxes(work, colors, step);
    std::vector<TPaletteColor> palette;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Each box's mean becomes a colour, and the box's entries start with that index, which
        // gives refine good guesses.
        palette.push_back(boxes[i].mean());
        for (size_t k = boxes[i].begin; k < boxes[i].end; ++k)
            work[k].Index = static_cast<int32_t>(i);
    }
    // Ten passes always run, with no test for convergence.
    for (int pass = 0; pass < 10; ++pass) refine(work, palette);
    return palette;
}

}  // namespace

TNearestColor::TNearestColor(const std::vector<TPaletteColor>& palette) : palette_(palette) {
    // Enough neighbours that the search rarely runs past them.
    constexpr size_t kept = 32;
    const size_t n = palette.size();
    // Each colour keeps up to 32 of its n - 1 others, so 16 colours keep 15 each and 256 colours
    // keep 32 each.
    width_ = std::min(n > 0 ? n - 1 : 0, kept);
    near_.resize(n * width_);
    std::vector<Neighbour> others;
    auto closer = [](const Neighbour& a, const Neighbour& b) { return a.distance < b.distance; };
    for (size_t i = 0; i < n; ++i) {
        others.clear();
        for (size_t k = 0; k < n; ++k)
            if (k != i)
                others.push_back(
                    {distance(palette[i], palette[k].Red, palette[k].Green, palette[k].Blue),
                     static_cast<int>(k)});
        const auto last = others.begin() + static_cast<std::ptrdiff_t>(width_);
        // nth_element brings the Width nearest colours to the front, and only that part is sorted.
        std::nth_element(others.begin(), last, others.end(), closer);
        std::sort(others.begin(), last, closer);
        std::copy(others.begin(), last, near_.begin() + static_cast<std::ptrdiff_t>(i * width_));
    }
}

int TNearestColor::Find(double red, double green, double blue, int guess) const {
    // Guess must be a valid palette index.
    const double first = distance(palette_[size_t(guess)], red, green, blue);
    int best = guess;
    double bestDistance = first;
    // A colour nearer than the best lies within sqrt(first) + sqrt(best) of the guess.
    double reach = 4 * first;
    const Neighbour* neighbours = near_.data() + size_t(guess) * width_;
    for (size_t k = 0; k < width_; ++k) {
        // The neighbours are sorted, so the first one out of reach proves the answer and ends the
        // search.
        if (neighbours[k].distance >= reach) return best;
        const double d = distance(palette_[size_t(neighbours[k].index)], red, green, blue);
        if (d < bestDistance) {
            bestDistance = d, best = neighbours[k].index;
            const double r = std::sqrt(first) + std::sqrt(d);
            reach = r * r;
        }
    }
    // When every other colour is a neighbour, the list has already covered the whole palette.
    if (width_ + 1 >= palette_.size()) return best;
    // The bound did not close within the kept neighbours, so every colour is scanned.
    for (size_t k = 0; k < palette_.size(); ++k) {
        const double d = distance(palette_[k], red, green, blue);
        if (d < bestDistance) bestDistance = d, best = static_cast<int>(k);
    }
    return best;
}

std::vector<TRGBQuad> ChooseQualityPalette(std::vector<TColorEntry>& entries, int colors,
                                           const std::function<void()>& step) {
    // Counts the step calls so that the total can be padded to Colors.
    int steps = 0;
    auto counted = [&] {
        ++steps;
        if (step) step();
    };
    std::vector<TPaletteColor> palette;
    if (entries.size() <= static_cast<size_t>(colors)) {
        // Few enough colours to keep every one exactly.
        for (TColorEntry& e : entries) {
            e.Index = static_cast<int32_t>(palette.size());
            palette.push_back({e.Red, e.Green, e.Blue});
        }
        // settle still runs here, rounding the colours to bytes and mapping each entry again with
        // its own index as the guess.
        settle(entries, palette);
    } else {
        palette = searchPalette(entries, colors, counted);
        settle(entries, palette);
        // The new colours may draw entries from others; a few rounds settle it.
        for (int round = 0; round < 3; ++round) {
            // At most three rounds run, and a round ends the loop when no colour is unused.
            const std::vector<size_t> fresh = fillUnused(entries, palette);
            if (fresh.empty()) break;
            offer(entries, palette, fresh);
        }
    }
    while (steps < colors) counted();
    std::vector<TRGBQuad> quads;
    for (const TPaletteColor& c : palette)
        quads.push_back({toByte(c.Blue), toByte(c.Green), toByte(c.Red), 0});
    return quads;
}

void DropUnusedColors(TDIBRecord& record) {
    const int bits = record.Header.biBitCount;
    // Marks each index that any pixel holds.
    std::array<bool, 256> used{};
    for (int32_t y = 0; y < record.Height(); ++y)
        for (int32_t x = 0; x < record.Width(); ++x)
            used[PixelIndex(record.Row(y), x, bits)] = true;
    std::array<uint8_t, 256> moved{};
    uint32_t kept = 0;
    // Kept entries slide down in order, and moved maps each old index to its new one. Used entries
    // 0, 2 and 5 of 6 become 0, 1 and 2.
    for (uint32_t i = 0; i < record.Header.biClrUsed; ++i) {
        if (!used[i]) continue;
        record.Colors[kept] = record.Colors[i];
        moved[i] = static_cast<uint8_t>(kept++);
    }
    // When nothing is dropped, the pixels keep their indices.
    if (kept == record.Header.biClrUsed) return;
    // Clears the table entries past the kept ones.
    for (uint32_t i = kept; i < record.Header.biClrUsed; ++i) record.Colors[i] = {};
    record.Header.biClrUsed = kept;
    // Rewrites every pixel through moved. A 4-bit row goes through SetNibble, so the other pixel
    // in the same byte keeps its value.
    for (int32_t y = 0; y < record.Height(); ++y) {
        uint8_t* row = record.Row(y);
        for (int32_t x = 0; x < record.Width(); ++x) {
            const uint8_t index = moved[PixelIndex(row, x, bits)];
            if (bits == 8)
                row[x] = index;
            else
                SetNibble(row, x, index);
        }
    }
}

}  // namespace glimmo

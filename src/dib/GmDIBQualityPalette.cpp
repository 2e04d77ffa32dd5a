#include "dib/GmDIBQualityPalette.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace glimmo {
namespace {

inline double distance(const TPaletteColor& c, double red, double green, double blue) {
    const double r = c.Red - red, g = c.Green - green, b = c.Blue - blue;
    return r * r + g * g + b * b;
}

struct Box {
    size_t begin = 0, end = 0;
    double weight = 0, sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};

    double channelError(int c) const { return squares[c] - sum[c] * sum[c] / weight; }
    double error() const {
        return end - begin < 2 ? 0 : channelError(0) + channelError(1) + channelError(2);
    }
    TPaletteColor mean() const { return {sum[0] / weight, sum[1] / weight, sum[2] / weight}; }
};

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
    std::vector<Box> boxes{makeBox(entries, 0, entries.size())};
    while (static_cast<int>(boxes.size()) < colors) {
        size_t worst = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error() > boxes[worst].error()) worst = i;
        const Box box = boxes[worst];
        if (box.end - box.begin < 2) break;
        int c = 0;
        for (int k = 1; k < 3; ++k)
            if (box.channelError(k) > box.channelError(c)) c = k;
        const double mean = box.sum[c] / box.weight;
        auto middle = std::partition(entries.begin() + box.begin, entries.begin() + box.end,
                                     [&](const TColorEntry& e) { return channel(e, c) <= mean; });
        size_t split = static_cast<size_t>(middle - entries.begin());
        // Rounding can leave every colour on one side; then any cut is better than none.
        if (split == box.begin || split == box.end) split = box.begin + 1;
        boxes[worst] = makeBox(entries, box.begin, split);
        boxes.push_back(makeBox(entries, split, box.end));
        if (step) step();
    }
    return boxes;
}

// One pass of nearest-colour averaging: every entry goes to its nearest colour, and each
// colour becomes the mean of what it received (a colour that received nothing stays).
void refine(std::vector<TColorEntry>& entries, std::vector<TPaletteColor>& palette) {
    const TNearestColor nearest(palette);
    std::vector<double> sums(palette.size() * 4, 0.0);
    for (TColorEntry& e : entries) {
        e.Index = nearest.Find(e.Red, e.Green, e.Blue, e.Index);
        double* s = &sums[static_cast<size_t>(e.Index) * 4];
        s[0] += e.Weight * e.Red, s[1] += e.Weight * e.Green, s[2] += e.Weight * e.Blue;
        s[3] += e.Weight;
    }
    for (size_t i = 0; i < palette.size(); ++i) {
        const double* s = &sums[i * 4];
        if (s[3] > 0) palette[i] = {s[0] / s[3], s[1] / s[3], s[2] / s[3]};
    }
}

uint8_t toByte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Rounds the palette to bytes and maps every entry to its nearest rounded colour.
void settle(std::vector<TColorEntry>& entries, std::vector<TPaletteColor>& palette) {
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
    for (const TColorEntry& e : entries) used[static_cast<size_t>(e.Index)] = 1;
    std::vector<size_t> order;
    for (size_t i = 0; i < palette.size(); ++i)
        if (!used[i]) order.push_back(i);
    if (order.empty()) return order;
    auto error = [&](const TColorEntry& e) {
        return e.Weight * distance(palette[static_cast<size_t>(e.Index)], e.Red, e.Green, e.Blue);
    };
    std::vector<size_t> worst(entries.size());
    std::iota(worst.begin(), worst.end(), size_t{0});
    const size_t take = std::min(order.size(), worst.size());
    std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(take), worst.end(),
                      [&](size_t a, size_t b) { return error(entries[a]) > error(entries[b]); });
    for (size_t k = 0; k < take; ++k) {
        TColorEntry& e = entries[worst[k]];
        if (error(e) <= 0) break;
        palette[order[k]] = {double(toByte(e.Red)), double(toByte(e.Green)),
                             double(toByte(e.Blue))};
        e.Index = static_cast<int32_t>(order[k]);
    }
    return order;
}

// Entries move to any of the Fresh colours that is nearer than their own.
void offer(std::vector<TColorEntry>& entries, const std::vector<TPaletteColor>& palette,
           const std::vector<size_t>& fresh) {
    for (TColorEntry& e : entries) {
        double best = distance(palette[static_cast<size_t>(e.Index)], e.Red, e.Green, e.Blue);
        for (size_t i : fresh) {
            const double d = distance(palette[i], e.Red, e.Green, e.Blue);
            if (d < best) best = d, e.Index = static_cast<int32_t>(i);
        }
    }
}

// Pictures with very many colours are searched on pools of 6 bits per channel, each holding
// the exact mean of its colours and its pool number as Key.
constexpr size_t PoolAbove = 65536;

uint32_t poolOf(const TColorEntry& e) {
    auto level = [](double v) { return static_cast<uint32_t>(toByte(v)) >> 2; };
    return level(e.Red) << 12 | level(e.Green) << 6 | level(e.Blue);
}

std::vector<TColorEntry> pooled(const std::vector<TColorEntry>& entries) {
    std::vector<int32_t> number(1u << 18, -1);
    std::vector<TColorEntry> pools;
    for (const TColorEntry& e : entries) {
        const uint32_t key = poolOf(e);
        int32_t& n = number[key];
        if (n < 0) {
            n = static_cast<int32_t>(pools.size());
            pools.emplace_back().Key = key;
        }
        TColorEntry& p = pools[static_cast<size_t>(n)];
        p.Red += e.Weight * e.Red, p.Green += e.Weight * e.Green, p.Blue += e.Weight * e.Blue;
        p.Weight += e.Weight;
    }
    for (TColorEntry& p : pools) p.Red /= p.Weight, p.Green /= p.Weight, p.Blue /= p.Weight;
    return pools;
}

// Boxes, then nearest-colour averaging, on Work.
std::vector<TPaletteColor> searchPalette(std::vector<TColorEntry>& work, int colors,
                                         const std::function<void()>& step) {
    const std::vector<Box> boxes = splitBoxes(work, colors, step);
    std::vector<TPaletteColor> palette;
    for (size_t i = 0; i < boxes.size(); ++i) {
        palette.push_back(boxes[i].mean());
        for (size_t k = boxes[i].begin; k < boxes[i].end; ++k)
            work[k].Index = static_cast<int32_t>(i);
    }
    for (int pass = 0; pass < 6; ++pass) refine(work, palette);
    return palette;
}

}  // namespace

TNearestColor::TNearestColor(const std::vector<TPaletteColor>& palette) {
    index_.resize(palette.size());
    std::iota(index_.begin(), index_.end(), 0);
    std::sort(index_.begin(), index_.end(),
              [&](int a, int b) { return palette[size_t(a)].Green < palette[size_t(b)].Green; });
    position_.resize(palette.size());
    for (size_t k = 0; k < index_.size(); ++k) {
        sorted_.push_back(palette[size_t(index_[k])]);
        position_[size_t(index_[k])] = k;
    }
    alone_.assign(palette.size(), 1e300);
    for (size_t i = 0; i < palette.size(); ++i)
        for (size_t k = 0; k < palette.size(); ++k)
            if (k != i)
                alone_[i] = std::min(
                    alone_[i],
                    distance(palette[i], palette[k].Red, palette[k].Green, palette[k].Blue) / 4);
}

int TNearestColor::Find(double red, double green, double blue, int guess) const {
    int best = guess;
    double bestDistance = distance(sorted_[position_[size_t(guess)]], red, green, blue);
    // Within half the distance to its closest neighbour, the guess is the nearest colour.
    if (bestDistance <= alone_[size_t(guess)]) return guess;
    const auto start =
        std::lower_bound(sorted_.begin(), sorted_.end(), green,
                         [](const TPaletteColor& c, double g) { return c.Green < g; }) -
        sorted_.begin();
    for (auto i = start; i < static_cast<std::ptrdiff_t>(sorted_.size()); ++i) {
        const double dg = sorted_[size_t(i)].Green - green;
        if (dg * dg >= bestDistance) break;
        const double d = distance(sorted_[size_t(i)], red, green, blue);
        if (d < bestDistance) bestDistance = d, best = index_[size_t(i)];
    }
    for (auto i = start - 1; i >= 0; --i) {
        const double dg = sorted_[size_t(i)].Green - green;
        if (dg * dg >= bestDistance) break;
        const double d = distance(sorted_[size_t(i)], red, green, blue);
        if (d < bestDistance) bestDistance = d, best = index_[size_t(i)];
    }
    return best;
}

std::vector<TRGBQuad> ChooseQualityPalette(std::vector<TColorEntry>& entries, int colors,
                                           const std::function<void()>& step) {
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
        settle(entries, palette);
    } else {
        if (entries.size() > PoolAbove) {
            std::vector<TColorEntry> pools = pooled(entries);
            palette = searchPalette(pools, colors, counted);
            // The search reordered the pools; their keys lead back to their colours, each
            // entry's first guess.
            std::vector<int32_t> poolIndex(1u << 18, 0);
            for (const TColorEntry& p : pools) poolIndex[p.Key] = p.Index;
            for (TColorEntry& e : entries) e.Index = poolIndex[poolOf(e)];
        } else {
            palette = searchPalette(entries, colors, counted);
        }
        settle(entries, palette);
        // The new colours may draw entries from others; a few rounds settle it.
        for (int round = 0; round < 3; ++round) {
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

}  // namespace glimmo

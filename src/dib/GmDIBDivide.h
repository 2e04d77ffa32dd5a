// The recursive division of colour space shared by the colour reductions: weighted items
// are split on the channel of largest weighted variance about its mean until the depth
// gives 2^bits leaves; each non-empty leaf becomes one palette colour. The division tree
// is kept so that pixels can later be sent down the same comparisons.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "dib/GmDIBTypes.h"

namespace glimmo {

struct TDivideNode {
    uint8_t DivideID = 3;  // 0 red, 1 green, 2 blue, 3 leaf
    long double Threshold = 0;
    uint8_t PaletteIndex = 0;
    uint32_t ChildNotAbove = 0;
    uint32_t ChildAbove = 0;
};

// Access names how to read an item: static int Channel(const Item&, int c) with c = 0
// red, 1 green, 2 blue, and static uint64_t Weight(const Item&).
template <class Item, class Access>
class TColorDivider {
  public:
    using LeafHandler = std::function<void(Item* begin, Item* end, uint8_t index)>;

    TColorDivider(int bits, std::function<void()> step, LeafHandler onLeaf)
        : bits_(bits), step_(std::move(step)), onLeaf_(std::move(onLeaf)) {}

    void Run(Item* begin, Item* end) {
        nodes_.assign(1, TDivideNode{});
        divide(begin, end, 0, 0);
    }

    int PaletteCount() const { return count_; }
    const TRGBQuad* Palette() const { return palette_; }
    const std::vector<TDivideNode>& Nodes() const { return nodes_; }

  private:
    struct Moments {
        long double weight = 0;
        long double mean[3] = {0, 0, 0};
        long double variance[3] = {0, 0, 0};
    };

    void steps(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i)
            if (step_) step_();
    }

    static Moments moments(const Item* begin, const Item* end) {
        uint64_t w = 0, sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
        for (const Item* it = begin; it != end; ++it) {
            const uint64_t weight = Access::Weight(*it);
            w += weight;
            for (int c = 0; c < 3; ++c) {
                const uint64_t v = static_cast<uint64_t>(Access::Channel(*it, c));
                sum[c] += weight * v;
                squares[c] += weight * v * v;
            }
        }
        Moments m;
        m.weight = static_cast<long double>(w);
        for (int c = 0; c < 3; ++c) {
            m.mean[c] = static_cast<long double>(sum[c]) / m.weight;
            m.variance[c] = static_cast<long double>(squares[c]) / m.weight - m.mean[c] * m.mean[c];
        }
        return m;
    }

    static int chooseChannel(const Moments& m) {
        const long double r = 3 * m.variance[0], g = 4 * m.variance[1], b = 2 * m.variance[2];
        if (r >= g && r >= b) return 0;
        if (r > g || b > g) return 2;
        return 1;
    }

    static Item* partition(Item* begin, Item* end, int channel, long double mean) {
        Item* front = begin;
        Item* back = end;
        for (;;) {
            while (front < back && Access::Channel(*front, channel) <= mean) ++front;
            while (front < back && Access::Channel(*(back - 1), channel) > mean) --back;
            if (front >= back) return front;
            std::swap(*front, *(back - 1));
            ++front;
            --back;
        }
    }

    void leaf(Item* begin, Item* end, const Moments& m, uint32_t node) {
        const auto index = static_cast<uint8_t>(count_);
        palette_[count_] = {roundChannel(m.mean[2]), roundChannel(m.mean[1]),
                            roundChannel(m.mean[0]), 0};
        nodes_[node] = TDivideNode{3, 0, index, 0, 0};
        ++count_;
        if (onLeaf_) onLeaf_(begin, end, index);
        steps(1);
    }

    static uint8_t roundChannel(long double value) {
        return static_cast<uint8_t>(std::llrint(static_cast<double>(value)));
    }

    void divide(Item* begin, Item* end, int depth, uint32_t node) {
        if (begin == end) {
            steps(uint64_t{1} << (bits_ - depth));
            return;
        }
        const Moments m = moments(begin, end);
        if (depth == bits_) {
            leaf(begin, end, m, node);
            return;
        }
        const int channel = chooseChannel(m);
        Item* split = partition(begin, end, channel, m.mean[channel]);
        nodes_[node] = TDivideNode{static_cast<uint8_t>(channel), m.mean[channel], 0, 0, 0};
        // The part above the mean is numbered and divided first, so its colours come first.
        const uint32_t above = split == end ? 0 : newNode();
        nodes_[node].ChildAbove = above;
        divide(split, end, depth + 1, above);
        const uint32_t notAbove = begin == split ? 0 : newNode();
        nodes_[node].ChildNotAbove = notAbove;
        divide(begin, split, depth + 1, notAbove);
    }

    uint32_t newNode() {
        nodes_.emplace_back();
        return static_cast<uint32_t>(nodes_.size() - 1);
    }

    int bits_;
    std::function<void()> step_;
    LeafHandler onLeaf_;
    int count_ = 0;
    TRGBQuad palette_[256] = {};
    std::vector<TDivideNode> nodes_;
};

}  // namespace glimmo

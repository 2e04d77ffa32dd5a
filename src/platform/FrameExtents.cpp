// Margin arithmetic for top-level windows; the X side reads the properties.
#include "platform/FrameExtents.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace glimmo {
namespace {

// No screen has margins wider than this; larger values are a program's garbage.
constexpr int64_t MaxMargin = 4096;

}  // namespace

// The first 16 bytes are read in host byte order as Left, Right, Top, Bottom, and any extra bytes
// are ignored. One value above 4096 rejects all four.
std::optional<TFrameExtents> ReadFrameExtents(int format, const std::string& bytes) {
    if (format != 32 || bytes.size() < 16) return std::nullopt;
    std::array<uint32_t, 4> values{};
    std::memcpy(values.data(), bytes.data(), sizeof values);
    for (const uint32_t value : values)
        if (value > MaxMargin) return std::nullopt;
    return TFrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                         static_cast<int>(values[2]), static_cast<int>(values[3])};
}

// Drawn margins win even when a manager frame is known. For example, client {100,100,500,400} with
// margins of 10 gives {110,110,490,390}. A manager frame with Left 2 and Top 30 instead gives Left
// 98 and Top 70.
TRect ShownWindowRect(const TRect& frame, const TRect& client,
                      const std::optional<TFrameExtents>& drawnMargins,
                      const std::optional<TFrameExtents>& managerFrame) {
    if (drawnMargins) {
        const TFrameExtents& m = *drawnMargins;
        const TRect shown{client.Left + m.Left, client.Top + m.Top, client.Right - m.Right,
                          client.Bottom - m.Bottom};
        return shown.Width() > 0 && shown.Height() > 0 ? shown : frame;
    }
    if (managerFrame) {
        const TFrameExtents& m = *managerFrame;
        return {client.Left - m.Left, client.Top - m.Top, client.Right + m.Right,
                client.Bottom + m.Bottom};
    }
    return frame;
}

}  // namespace glimmo

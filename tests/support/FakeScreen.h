// Installs a fake window system for one test and puts the previous one back afterwards.
#pragma once

#include "platform/FakeWindowSystem.h"

namespace glimmo {

// A screen whose every pixel tells where it is: red = x, green = y, blue = 7.
inline TColor PatternAt(int x, int y) {
    return RGBColor(x & 0xFF, y & 0xFF, 7);
}

class TFakeScreen {
  public:
    TFakeScreen(int width, int height, TPixelFormat format = pf32bit) {
        auto fake = std::make_unique<TFakeWindowSystem>(width, height, format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) fake->Screen.SetPixel(x, y, PatternAt(x, y));
        system_ = fake.get();
        previous_ = SetWindowSystem(std::move(fake));
    }
    ~TFakeScreen() { SetWindowSystem(std::move(previous_)); }
    TFakeScreen(const TFakeScreen&) = delete;
    TFakeScreen& operator=(const TFakeScreen&) = delete;

    TFakeWindowSystem* operator->() { return system_; }
    TFakeWindowSystem& operator*() { return *system_; }

  private:
    TFakeWindowSystem* system_;
    std::unique_ptr<TWindowSystem> previous_;
};

}  // namespace glimmo

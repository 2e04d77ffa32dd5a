// The toolkit clipboard keeps one block per format; an empty handle removes it.
#include <gtest/gtest.h>

#include "toolkit/Clipboard.h"

namespace glimmo {
namespace {

TEST(TClipboard, KeepsOneBlockPerFormatAndNestsOpening) {
    TClipboard clipboard;
    const HGLOBAL block = std::make_shared<const std::vector<uint8_t>>(3, uint8_t{7});
    clipboard.SetAsHandle(8, block);
    EXPECT_EQ(clipboard.GetAsHandle(8), block);
    EXPECT_EQ(clipboard.GetAsHandle(9), nullptr);
    clipboard.SetAsHandle(8, nullptr);
    EXPECT_FALSE(clipboard.HasFormat(8));
    clipboard.Open();
    clipboard.Open();
    clipboard.Close();
    EXPECT_TRUE(clipboard.IsOpen());
    clipboard.Close();
    clipboard.Close();
    EXPECT_FALSE(clipboard.IsOpen());
}

}  // namespace
}  // namespace glimmo

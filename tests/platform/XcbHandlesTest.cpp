// The xcb lookups on the real X server.
#include <gtest/gtest.h>

#include "platform/XcbHandles.h"

namespace glimmo {
namespace {

struct XcbLookups : ::testing::Test {
    void SetUp() override {
        connection.reset(xcb_connect(nullptr, &screenNumber));
        ASSERT_EQ(xcb_connection_has_error(connection.get()), 0) << "no X display";
    }
    int screenNumber = 0;
    TXcbConnection connection;
};

// PRIMARY is one of the atoms the X protocol predefines, so interning it must return that fixed
// id. A name new to the server must get a real atom, and a second lookup of the same name must
// return the same atom, not a fresh one.
TEST_F(XcbLookups, InternAtomGivesTheServersAtom) {
    EXPECT_EQ(InternAtom(connection.get(), "PRIMARY"), xcb_atom_t{XCB_ATOM_PRIMARY});
    const xcb_atom_t fresh = InternAtom(connection.get(), "GLIMMO_TEST_ATOM");
    EXPECT_NE(fresh, xcb_atom_t{XCB_ATOM_NONE});
    EXPECT_EQ(InternAtom(connection.get(), "GLIMMO_TEST_ATOM"), fresh);
}

// The setup's roots list holds one entry per screen. ScreenOf must return exactly that entry for
// index 0, a usable screen with a root window for the last index, and null for count and for -1.
// Both of these lie outside the range 0 to count - 1.
TEST_F(XcbLookups, ScreenOfStepsToTheNumberAndGivesNullPastTheLast) {
    const xcb_setup_t* setup = xcb_get_setup(connection.get());
    const int count = xcb_setup_roots_length(setup);
    ASSERT_GE(count, 1);
    EXPECT_EQ(ScreenOf(connection.get(), 0), xcb_setup_roots_iterator(setup).data);
    const xcb_screen_t* last = ScreenOf(connection.get(), count - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->root, xcb_window_t{XCB_NONE});
    EXPECT_NE(ScreenOf(connection.get(), screenNumber), nullptr);
    EXPECT_EQ(ScreenOf(connection.get(), count), nullptr);
    EXPECT_EQ(ScreenOf(connection.get(), -1), nullptr);
}

}  // namespace
}  // namespace glimmo

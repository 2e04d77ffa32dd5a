/*
 * Keeps the two toolkit hooks in file-level function pointers, and each Set call replaces the
 * earlier hook. Until a hook is set, the window query gives an empty list and the maker gives a
 * null finder.
 */
#include "platform/ToolkitHooks.h"

namespace glimmo {
namespace {

TOwnWindowsQuery OwnWindowsQuery = nullptr;
TAccessibleFinderMaker AccessibleFinderMaker = nullptr;

}  // namespace

void SetOwnWindowsQuery(TOwnWindowsQuery query) {
    OwnWindowsQuery = query;
}

std::vector<TWindowHandle> OwnNativeWindows() {
    if (!OwnWindowsQuery) return {};
    return OwnWindowsQuery();
}

void SetAccessibleFinderMaker(TAccessibleFinderMaker maker) {
    AccessibleFinderMaker = maker;
}

std::unique_ptr<TControlFinder> MakeAccessibleFinder(TAccessibleFactsOf factsOf) {
    if (!AccessibleFinderMaker) return nullptr;
    return AccessibleFinderMaker(std::move(factsOf));
}

}  // namespace glimmo

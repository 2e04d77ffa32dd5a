/*
 * Maps each system colour index to a palette group and role, and installs a provider that answers
 * an index with that role's colour from the application's current palette. The palette is read
 * anew at each call, so a theme change shows in the next colour asked for.
 */
#include "app/SystemColors.h"

#include <QApplication>
#include <array>

#include "toolkit/Colors.h"

namespace glimmo {

TSystemColorRole SystemColorRole(int index) {
    using P = QPalette;
    // Entries follow index order, from clScrollBar at 0 to clInfoBk at 24. Several indexes share
    // one role: clBackground, clAppWorkSpace and clBtnShadow all read the active Dark colour.
    static constexpr std::array<TSystemColorRole, SystemColorCount> roles{{
        {P::Active, P::Button},           // clScrollBar
        {P::Active, P::Dark},             // clBackground
        {P::Active, P::Highlight},        // clActiveCaption
        {P::Inactive, P::Mid},            // clInactiveCaption
        {P::Active, P::Window},           // clMenu
        {P::Active, P::Base},             // clWindow
        {P::Active, P::Shadow},           // clWindowFrame
        {P::Active, P::WindowText},       // clMenuText
        {P::Active, P::Text},             // clWindowText
        {P::Active, P::HighlightedText},  // clCaptionText
        {P::Active, P::Window},           // clActiveBorder
        {P::Inactive, P::Window},         // clInactiveBorder
        {P::Active, P::Dark},             // clAppWorkSpace
        {P::Active, P::Highlight},        // clHighlight
        {P::Active, P::HighlightedText},  // clHighlightText
        {P::Active, P::Button},           // clBtnFace
        {P::Active, P::Dark},             // clBtnShadow
        {P::Disabled, P::Text},           // clGrayText
        {P::Active, P::ButtonText},       // clBtnText
        {P::Inactive, P::WindowText},     // clInactiveCaptionText
        {P::Active, P::Light},            // clBtnHighlight
        {P::Active, P::Shadow},           // cl3DDkShadow
        {P::Active, P::Midlight},         // cl3DLight
        {P::Active, P::ToolTipText},      // clInfoText
        {P::Active, P::ToolTipBase},      // clInfoBk
    }};
    // The index must lie from 0 to SystemColorCount - 1.
    return roles[static_cast<size_t>(index)];
}

void InstallSystemColors() {
    SetSystemColorProvider([](int index) {
        const TSystemColorRole entry = SystemColorRole(index);
        const QColor color = QApplication::palette().color(entry.group, entry.role);
        // Only red, green and blue are passed on, and the palette colour's alpha is dropped.
        return RGBColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                        static_cast<uint8_t>(color.blue()));
    });
}

}  // namespace glimmo

#include "app/SystemColors.h"

#include <QApplication>
#include <array>

#include "toolkit/Colors.h"

namespace glimmo {

TSystemColorRole SystemColorRole(int index) {
    using P = QPalette;
    static constexpr std::array<TSystemColorRole, SystemColorCount> roles{{
        {P::Active, P::Button},          {P::Active, P::Dark},         // ScrollBar, Background
        {P::Active, P::Highlight},       {P::Inactive, P::Mid},        // captions
        {P::Active, P::Window},          {P::Active, P::Base},         // Menu, Window
        {P::Active, P::Shadow},          {P::Active, P::WindowText},   // WindowFrame, MenuText
        {P::Active, P::Text},            {P::Active, P::HighlightedText},  // WindowText, CaptionText
        {P::Active, P::Window},          {P::Inactive, P::Window},     // borders
        {P::Active, P::Dark},            {P::Active, P::Highlight},    // AppWorkSpace, Highlight
        {P::Active, P::HighlightedText}, {P::Active, P::Button},       // HighlightText, BtnFace
        {P::Active, P::Dark},            {P::Disabled, P::Text},       // BtnShadow, GrayText
        {P::Active, P::ButtonText},      {P::Inactive, P::WindowText},  // BtnText, InactiveCaptionText
        {P::Active, P::Light},           {P::Active, P::Shadow},       // BtnHighlight, 3DDkShadow
        {P::Active, P::Midlight},        {P::Active, P::ToolTipText},  // 3DLight, InfoText
        {P::Active, P::ToolTipBase},                                   // InfoBk
    }};
    return roles[static_cast<size_t>(index)];
}

void InstallSystemColors() {
    SetSystemColorProvider([](int index) {
        const TSystemColorRole entry = SystemColorRole(index);
        const QColor color = QApplication::palette().color(entry.group, entry.role);
        return RGBColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                        static_cast<uint8_t>(color.blue()));
    });
}

}  // namespace glimmo

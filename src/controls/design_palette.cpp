#include "controls/design_palette.h"

#include <utility>

namespace ombrax {

QPalette design_palette() {
    // The light face as Qt draws it on a desktop that sets no palette of its own (Fusion's light
    // greys), written out so that no style or platform theme can change it.
    const std::pair<QPalette::ColorRole, QRgb> active[] = {
        {QPalette::WindowText, 0xff000000},    {QPalette::Button, 0xffefefef},
        {QPalette::Light, 0xffffffff},         {QPalette::Midlight, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f},          {QPalette::Mid, 0xffb8b8b8},
        {QPalette::Text, 0xff000000},          {QPalette::BrightText, 0xffffffff},
        {QPalette::ButtonText, 0xff000000},    {QPalette::Base, 0xffffffff},
        {QPalette::Window, 0xffefefef},        {QPalette::Shadow, 0xff767676},
        {QPalette::Highlight, 0xff308cc6},     {QPalette::HighlightedText, 0xffffffff},
        {QPalette::Link, 0xff0000ff},          {QPalette::LinkVisited, 0xffff00ff},
        {QPalette::AlternateBase, 0xfff7f7f7}, {QPalette::ToolTipBase, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000},   {QPalette::PlaceholderText, 0x80000000},
    };
    const std::pair<QPalette::ColorRole, QRgb> disabled[] = {
        {QPalette::WindowText, 0xffbebebe}, {QPalette::Text, 0xffbebebe},
        {QPalette::ButtonText, 0xffbebebe}, {QPalette::Dark, 0xffbebebe},
        {QPalette::Base, 0xffefefef},       {QPalette::Shadow, 0xffb1b1b1},
        {QPalette::Highlight, 0xff919191},
    };
    QPalette palette;
    for (const auto& [role, colour] : active) {
        palette.setColor(role, QColor::fromRgba(colour));  // every group
    }
    for (const auto& [role, colour] : disabled) {
        palette.setColor(QPalette::Disabled, role, QColor::fromRgba(colour));
    }
    return palette;
}

}  // namespace ombrax

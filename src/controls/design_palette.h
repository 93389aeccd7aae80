#pragma once

#include <QPalette>

namespace ombrax {

// The light face the window was designed on: its texts and marks have fixed colours chosen for
// it, which a dark or high-contrast desktop palette would leave unreadable. Every window of the
// program takes it, whatever the desktop's palette; on a light desktop it is the palette the
// desktop gives anyway, so nothing there changes.
QPalette design_palette();

}  // namespace ombrax

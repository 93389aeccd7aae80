#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace ombrax {

// The program's own pictures, drawn in code: no image files to ship or lose.

// The window icon: a thermometer standing on the evaluation board beside the sensor chip.
// 16 x 16 and 32 x 32 as 16-colour pixel art, 48, 64 and 128 drawn smoothly.
QIcon program_icon();
// Its pixel-art sizes alone, which cost nothing to make: what a title bar shows at first.
QIcon program_icon_pixel_art();

// A 32 x 32 monochrome hand pointing up; the index fingertip is the hot spot, at (13, 3).
QCursor pointing_hand_cursor();

// The picture of tab "Main", 612 x 875: a temperature trace over the evaluation board.
QPixmap decorative_picture();

// The About window's tall strip, 51 x 144: a thermometer. Drawn with `device_pixel_ratio` device
// pixels to each of its pixels, so that it stays sharp on a scaled screen.
QPixmap about_picture(qreal device_pixel_ratio = 1.0);

}  // namespace ombrax

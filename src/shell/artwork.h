#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <future>
#include <vector>

// The program's own pictures, drawn in code: no image files to ship or lose.

// The window icon: a thermometer standing on the evaluation board beside the sensor chip.
// 16 x 16 and 32 x 32 as 16-colour pixel art, 48 x 48, 64 x 64 and 128 x 128 drawn smoothly.
QIcon program_icon();

// The smoothly drawn sizes alone. They take milliseconds to draw and are pictures only (no text),
// so another thread may draw them while the window is being built.
std::vector<QImage> program_icon_smooth_sizes();
// Those sizes drawn on a thread of their own (on this one when no thread can be had).
std::future<std::vector<QImage>> program_icon_smooth_sizes_meanwhile();
// The whole icon from the pixel art and those sizes; on the thread of the program's windows.
QIcon program_icon(const std::vector<QImage>& smooth_sizes);

// A 32 x 32 monochrome hand pointing up; the index fingertip is the hot spot, at (13, 3).
QCursor pointing_hand_cursor();

// The picture of tab "Main", 612 x 875: a temperature trace over the evaluation board.
QPixmap decorative_picture();

// The About window's tall strip, 51 x 144: a thermometer. Drawn with `device_pixel_ratio` device
// pixels to each of its pixels, so that it stays sharp on a scaled screen.
QPixmap about_picture(qreal device_pixel_ratio = 1.0);

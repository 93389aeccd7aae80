#pragma once

#include <QColor>
#include <array>

namespace ombrax {

// The colours every chart draws with, said once: the strip chart's, the log chart's and any
// chart added beside them. The window's own colours (text, frame, background around the plot)
// come from its palette.
namespace chart_colours {

inline const QColor kPlotBackground(255, 255, 255);
inline const QColor kGrid(208, 208, 208);
// The tracks in their order: the temperature, then a second series (the moving average).
inline const std::array<QColor, 2> kTracks{QColor(176, 0, 0), QColor(0, 0, 160)};
// The logs compared with the one a chart is of, in the order they were added, and the
// difference of two of them: apart from the first track's red, the cursors' green and blue, and
// from one another for the common kinds of colour blindness.
inline const std::array<QColor, 5> kComparedTracks{QColor(0, 90, 200), QColor(220, 120, 0),
                                                   QColor(140, 0, 170), QColor(0, 140, 150),
                                                   QColor(120, 80, 30)};
inline const QColor kDifference(40, 40, 40);
// A log's moving average, over its own track.
inline const QColor kAverage(90, 60, 0);
// A note's flag: its line and its label.
inline const QColor kNote(150, 110, 0);
inline const QColor kNoteLabel(255, 248, 215);
// An alarm's trip and clear, and its time in alarm behind the lines.
inline const QColor kAlarmTripped(200, 0, 0);
inline const QColor kAlarmCleared(0, 140, 0);
inline const QColor kAlarmShade(255, 0, 0, 36);
// An interval's extremes drawn as a band behind its track.
inline const QColor kBand(240, 190, 190);
inline const QColor kArrows(64, 64, 64);
inline const QColor kPointer(96, 96, 96);
inline const QColor kPointerLabel(255, 255, 240);
inline const QColor kCursorA(0, 110, 0);
inline const QColor kCursorB(0, 0, 170);
inline const QColor kBetweenCursors(255, 245, 200);
inline const QColor kChosenRange(0, 90, 200, 48);

}  // namespace chart_colours

}  // namespace ombrax

#pragma once

#include <QString>

class QWidget;

namespace ombrax {

// The view kept as a picture: `shown` (the chart with its cursors and legend, and the figures
// beside it) drawn into `path`, a PNG, or an SVG where this build has Qt's SVG module (a name
// ending in ".svg"). Written whole: a picture that fails leaves no file and no former one spoilt.
// An empty text when it was written, else what went wrong.
class ViewPicture {
  public:
    // The kinds of picture, as the file dialog offers them.
    static QString filters();
    static bool svg_available();

    static QString save(QWidget& shown, const QString& path);
};

}  // namespace ombrax

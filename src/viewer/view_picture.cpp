/*
 * Draws a widget into a picture file, SVG or PNG by the ending of its path. Both kinds go through
 * one QSaveFile, which replaces the target only on commit(), so a return before that leaves a
 * former picture as it was.
 */
#include "viewer/view_picture.h"

#include "common/workers.h"
#include "viewer/banded_png.h"

#include <QPainter>
#include <QSaveFile>
#include <QWidget>

#ifdef OMBRAX_HAVE_SVG
#include <QSvgGenerator>
#endif

namespace ombrax {

QString ViewPicture::filters() {
    return svg_available() ? QStringLiteral("PNG picture (*.png);;SVG picture (*.svg)")
                           : QStringLiteral("PNG picture (*.png)");
}

bool ViewPicture::svg_available() {
#ifdef OMBRAX_HAVE_SVG
    return true;
#else
    return false;
#endif
}

QString ViewPicture::save(QWidget& shown, const QString& path) {
    // "a.SVG" asks for an SVG too; a name with another ending, or none, gets PNG data.
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    if (svg && !svg_available()) {
        return QStringLiteral("this build writes PNG pictures only");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (svg) {
#ifdef OMBRAX_HAVE_SVG
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(shown.size());
        generator.setViewBox(QRect(QPoint(0, 0), shown.size()));
        generator.setTitle(shown.window()->windowTitle());
        QPainter painter(&generator);
        shown.render(&painter);
        // Ending the painter makes the generator write its document to `file`, which has to happen
        // before commit().
        painter.end();
#endif
    } else {
        Workers workers;
        QString error = write_banded_png(shown.grab().toImage(), file, workers);
        if (!error.isEmpty()) {
            file.cancelWriting();
            return error;
        }
    }
    // QSaveFile remembers a failed write, so a disk that filled up during the drawing is reported
    // here.
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

}  // namespace ombrax

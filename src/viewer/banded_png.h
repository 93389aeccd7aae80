#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace ombrax {

class Workers;

// A picture written as a PNG (8-bit RGB, each row filtered by its left neighbour) whose rows are
// compressed in bands on the threads and joined into the one zlib stream the format has, as pigz
// joins its blocks: a window of 1280x960 takes a few milliseconds, where a writer that compresses
// on one thread takes tens (which is what a script drawing many stretches waits for). Alpha is
// left out: the window is opaque. An empty text when it was written, else what went wrong.
QString write_banded_png(const QImage& picture, QIODevice& out, Workers& workers);

}  // namespace ombrax

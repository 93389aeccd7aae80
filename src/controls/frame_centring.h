#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ombrax {

// Where the frame's top-left goes so that the frame (client area plus the window manager's
// margins) is centred in `available`; never above or left of it when the frame is larger.
QPoint centred_frame_position(const QRect& available, const QSize& client, const QMargins& frame);

// Shows a top-level window with its frame, not only its client area, centred on the screen it
// opens on. Under X11 the window manager reports its frame only after the window is mapped, so the
// window is placed with the frame known by then and placed once more when the real frame arrives,
// unless it has been moved away from where it was put.
void show_frame_centred(QWidget& window);

}  // namespace ombrax

#pragma once

#include <QString>
#include <memory>

namespace ombrax {

// A message on the desktop outside the window (an alarm while the window is hidden or on
// another tab): Linux's freedesktop notification service, Windows's system tray. Seam: tests
// record what would be shown. Showing never waits and never fails the caller: a desktop without
// the service shows nothing.
class DesktopNotifier {
  public:
    virtual ~DesktopNotifier() = default;
    virtual void notify(const QString& title, const QString& text) = 0;
};

// This desktop's (the tray's icon is the program's window's).
std::unique_ptr<DesktopNotifier> make_desktop_notifier();

}  // namespace ombrax

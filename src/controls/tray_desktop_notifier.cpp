#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

#include "controls/desktop_notifier.h"

namespace ombrax {

namespace {

// The system tray's balloon (a toast on Windows 10 and later), from an icon of the program's
// own that is there from the first notice while the program runs.
class TrayDesktopNotifier final : public DesktopNotifier {
  public:
    void notify(const QString& title, const QString& text) override {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            return;
        }
        if (tray_ == nullptr) {
            QIcon icon = QApplication::windowIcon();
            for (const QWidget* window : QApplication::topLevelWidgets()) {
                if (icon.isNull() && !window->windowIcon().isNull()) {
                    icon = window->windowIcon();
                }
            }
            tray_ = std::make_unique<QSystemTrayIcon>(icon);
            tray_->setToolTip(QApplication::applicationDisplayName());
            tray_->show();
        }
        tray_->showMessage(title, text, QSystemTrayIcon::Warning);
    }

  private:
    std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace

std::unique_ptr<DesktopNotifier> make_desktop_notifier() {
    return std::make_unique<TrayDesktopNotifier>();
}

}  // namespace ombrax

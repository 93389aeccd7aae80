/*
 * Turns a title and text into one method call on the session bus and ignores what send() returns,
 * so a failed send is not reported to the caller.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

#include "controls/desktop_notifier.h"

namespace ombrax {

namespace {

// org.freedesktop.Notifications.Notify, sent without waiting for its answer.
class DBusDesktopNotifier final : public DesktopNotifier {
  public:
    void notify(const QString& title, const QString& text) override {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        QVariantMap hints;
        // The service expects a D-Bus byte here; a plain int would be marshalled as a 32-bit
        // integer.
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(2));  // critical
        const QString desktop_entry = QGuiApplication::desktopFileName();
        if (!desktop_entry.isEmpty()) {
            hints.insert(QStringLiteral("desktop-entry"), desktop_entry);
        }
        // Order and types must match Notify's signature: the unsigned 0 asks for a new
        // notification, the empty list offers no actions, and -1 leaves the expiry time to the
        // service.
        call << QGuiApplication::applicationDisplayName() << replaced_ << QString() << title << text
             << QStringList() << hints << -1;
        QDBusConnection::sessionBus().send(call);
    }

  private:
    uint replaced_ = 0;
};

}  // namespace

std::unique_ptr<DesktopNotifier> make_desktop_notifier() {
    return std::make_unique<DBusDesktopNotifier>();
}

}  // namespace ombrax

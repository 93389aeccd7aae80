/*
 * Builds a fresh box on the stack for each message and runs it modally, so show() returns only
 * once the box is closed.
 */
#include "controls/qt_message_boxes.h"

#include <QMessageBox>
#include <QWidget>

namespace ombrax {

void QtMessageBoxes::show(const QString& text, MessageIcon icon, const QString& title,
                          const QString& detail) {
    // The pointer is not owned, so a non-null owner must still be alive at this call.
    QWidget* parent = owner_ != nullptr && owner_->isVisible() ? owner_ : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() ? application_title() : title);
    box.setText(text);
    box.setInformativeText(detail);
    switch (icon) {
        case MessageIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace ombrax

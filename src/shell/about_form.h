#pragma once

#include <QDialog>

namespace ombrax {

// The About window: picture, title and version lines (left empty), description, author, and the
// legal notice under an etched line. "OK" is both the default and the cancel button.
class AboutForm : public QDialog {
    Q_OBJECT

  public:
    explicit AboutForm(QWidget* owner = nullptr);
};

}  // namespace ombrax

#pragma once

#include "controls/message_boxes.h"

class QWidget;

namespace ombrax {

// The real boxes. Their modal loop keeps the window's timers firing, as the program expects.
class QtMessageBoxes final : public MessageBoxes {
  public:
    // The box is centred on `owner` when it is visible, otherwise on the screen.
    explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
    void set_owner(QWidget* owner) { owner_ = owner; }
    void show(const QString& text, MessageIcon icon, const QString& title = QString(),
              const QString& detail = QString()) override;

  private:
    QWidget* owner_;
};

}  // namespace ombrax

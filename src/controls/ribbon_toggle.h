#pragma once

#include <QAbstractButton>

namespace ombrax {

// The square 3-D toggle button without caption or picture: down is true.
class RibbonToggle : public QAbstractButton {
    Q_OBJECT

  public:
    explicit RibbonToggle(QWidget* parent = nullptr);

    bool value() const { return isChecked(); }
    // Sets the state from code: emits toggled() but not clicked(), so click handling stays the
    // user's.
    void set_value(bool down) { setChecked(down); }

    QSize sizeHint() const override { return {33, 33}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ombrax

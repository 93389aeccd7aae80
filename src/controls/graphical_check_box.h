#pragma once

#include <QAbstractButton>

namespace ombrax {

// A check box drawn as a push button, with three values: 0 unticked, 1 ticked, 2 greyed.
// Every change of the value, by a user's click or from code, emits click_handling(); the handling
// may itself set the value again.
class GraphicalCheckBox : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kUnticked = 0;
    static constexpr int kTicked = 1;
    static constexpr int kGreyed = 2;

    explicit GraphicalCheckBox(QWidget* parent = nullptr);

    int value() const { return value_; }
    // Values other than 0, 1 and 2 are refused and leave the box as it was.
    void set_value(int value);

    QSize sizeHint() const override;

  signals:
    void click_handling();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void on_user_click();

    int value_ = kUnticked;
};

}  // namespace ombrax

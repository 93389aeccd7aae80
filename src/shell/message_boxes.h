#pragma once

#include <QString>

class QWidget;

enum class MessageIcon { None, Critical, Warning };

// Modal message boxes with an OK button. A box without a title of its own carries the
// application title. Seam: tests answer at once instead of waiting for a user.
class MessageBoxes {
  public:
    static QString application_title() { return QStringLiteral("Ombrax Evaluation Software"); }

    virtual ~MessageBoxes() = default;
    virtual void show(const QString& text, MessageIcon icon, const QString& title = QString()) = 0;
};

// The real boxes. Their modal loop keeps the window's timers firing, as the program expects.
class QtMessageBoxes final : public MessageBoxes {
  public:
    // The box is centred on `owner` when it is visible, otherwise on the screen.
    explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
    void set_owner(QWidget* owner) { owner_ = owner; }
    void show(const QString& text, MessageIcon icon, const QString& title = QString()) override;

  private:
    QWidget* owner_;
};

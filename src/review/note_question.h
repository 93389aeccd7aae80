#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace ombrax {

// The question a note raises: its text ("door open"), for the time it is put at. Seam: tests
// answer at once.
class NoteQuestion {
  public:
    virtual ~NoteQuestion() = default;
    // The note's text; none when the user cancelled.
    virtual std::optional<QString> ask(const QString& at) = 0;
};

// The question in a dialog with a line of text.
class NoteDialog final : public NoteQuestion {
  public:
    explicit NoteDialog(QWidget* owner = nullptr) : owner_(owner) {}
    void set_owner(QWidget* owner) { owner_ = owner; }
    std::optional<QString> ask(const QString& at) override;

  private:
    QWidget* owner_;
};

}  // namespace ombrax

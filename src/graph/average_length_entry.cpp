/*
 * Hands the typed text to the moving average on a click and turns the outcome into what the user
 * sees: the text unchanged, a replacement text or a message box.
 */
#include "graph/average_length_entry.h"

#include <QLineEdit>
#include <QPushButton>

#include "controls/message_boxes.h"
#include "graph/moving_average.h"

namespace ombrax {

// The text box, average and message boxes are held by reference, not owned, and must outlive this
// object's use of them.
AverageLengthEntry::AverageLengthEntry(QLineEdit& length_text, QPushButton& apply,
                                       MovingAverage& average, MessageBoxes& message_boxes,
                                       NumberFormat format)
    : length_text_(length_text),
      average_(average),
      message_boxes_(message_boxes),
      format_(std::move(format)) {
    // With the button as context the connection ends with the button, not with this object, which
    // must therefore exist for as long as clicks can arrive.
    QObject::connect(&apply, &QPushButton::clicked, &apply, [this] { apply_clicked(); });
}

void AverageLengthEntry::apply_clicked() {
    const AverageLengthAnswer answer =
        average_.request_average_length(length_text_.text().toStdString(), format_);
    switch (answer.outcome) {
        case AverageLengthAnswer::Outcome::Accepted:
            break;  // the text stays as typed
        case AverageLengthAnswer::Outcome::OutOfRange:
            length_text_.setText(QString::fromStdString(answer.replacement_text));
            break;
        case AverageLengthAnswer::Outcome::NotANumber:
            message_boxes_.show(QStringLiteral("          Enter Numeric Values Only."),
                                MessageIcon::None);
            break;
    }
}

}  // namespace ombrax

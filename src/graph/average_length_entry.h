#pragma once

#include "common/number_text.h"

class QLineEdit;
class QPushButton;

namespace ombrax {

class MessageBoxes;
class MovingAverage;

// The "Average" button beside the averaging length's text box: hands the typed length to the
// moving average, which applies it at its next sample.
class AverageLengthEntry {
  public:
    AverageLengthEntry(QLineEdit& length_text, QPushButton& apply, MovingAverage& average,
                       MessageBoxes& message_boxes, NumberFormat format);

    // A length the ring cannot serve turns the text into the nearest one it can ("1" or "100"),
    // to be applied by a further click; a text that is no number is answered with the same
    // message as a range that is no number, and changes nothing.
    void apply_clicked();

  private:
    QLineEdit& length_text_;
    MovingAverage& average_;
    MessageBoxes& message_boxes_;
    NumberFormat format_;
};

}  // namespace ombrax

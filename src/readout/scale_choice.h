#pragma once

#include <QObject>
#include <functional>

#include "common/number_text.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ombrax {

class CalibrationDialog;
class MessageBoxes;
class WindowScale;

// The controls the window's unit and calibration are chosen with and shown on.
struct ScaleChoiceControls {
    QComboBox& unit;         // "°C", "°F", "K"
    QPushButton& calibrate;  // opens the calibration dialog
    QLabel& status;          // beside them: which calibration is on
    QLabel& badge;           // over every tab while one is on
};

// Chooses the window's unit and calibration. Neither changes while a log is being written: a
// log holds its temperatures in one scale, said in its header.
class ScaleChoice : public QObject {
    Q_OBJECT

  public:
    static QString logging_text() {
        return QStringLiteral(
            "A log is being written in this unit and calibration. Stop logging before changing "
            "them.");
    }

    // `read_sensor`: one read of the sensor, its own reading in °C; `logging_on`: whether a log
    // is being written.
    ScaleChoice(ScaleChoiceControls controls, WindowScale& scale,
                std::function<float()> read_sensor, std::function<bool()> logging_on,
                MessageBoxes& message_boxes, NumberFormat format);
    ~ScaleChoice() override;

    void unit_chosen(int index);
    // Opens the dialog (not waiting for it); its "Apply" puts its calibration on.
    void calibrate_clicked();
    // The dialog while it is open, else none.
    CalibrationDialog* dialog() const { return dialog_; }

  private:
    void show_scale();
    bool refused_while_logging();

    ScaleChoiceControls controls_;
    WindowScale& scale_;
    std::function<float()> read_sensor_;
    std::function<bool()> logging_on_;
    MessageBoxes& message_boxes_;
    NumberFormat format_;
    CalibrationDialog* dialog_ = nullptr;
};

}  // namespace ombrax

/*
 * Connects the unit list and the calibrate button to the WindowScale, and shows its state on the
 * list, the status and the badge. A choice first asks whether a log is being written, then changes
 * the WindowScale; its changed() signal leads to show_scale(), so the controls follow a change
 * from elsewhere too. The dialog runs without blocking and hands its calibration over when it
 * finishes.
 */
#include "readout/scale_choice.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "controls/message_boxes.h"
#include "controls/unit_label.h"
#include "readout/calibration_dialog.h"
#include "readout/window_scale.h"

namespace ombrax {

namespace {

// The list's rows are the units in their order.
int index_of(TemperatureUnit unit) {
    // unit_chosen() turns a row back into a unit through kTemperatureUnits, so the enumerators
    // must count from 0 in that array's order.
    return static_cast<int>(unit);
}

}  // namespace

ScaleChoice::ScaleChoice(ScaleChoiceControls controls, WindowScale& scale,
                         std::function<float()> read_sensor, std::function<bool()> logging_on,
                         MessageBoxes& message_boxes, NumberFormat format)
    : controls_(controls),
      scale_(scale),
      read_sensor_(std::move(read_sensor)),
      logging_on_(std::move(logging_on)),
      message_boxes_(message_boxes),
      format_(std::move(format)) {
    for (const TemperatureUnit unit : kTemperatureUnits) {
        controls_.unit.addItem(unit_label(unit));
    }
    controls_.unit.setCurrentIndex(index_of(scale_.scale().unit));
    // activated comes from the user's choice, not from setCurrentIndex(), so show_scale() can set
    // the row without landing in unit_chosen().
    connect(&controls_.unit, &QComboBox::activated, this,
            [this](int index) { unit_chosen(index); });
    connect(&controls_.calibrate, &QPushButton::clicked, this, [this] { calibrate_clicked(); });
    connect(&scale_, &WindowScale::changed, this, [this] { show_scale(); });
    show_scale();
}

ScaleChoice::~ScaleChoice() {
    delete dialog_;
}

bool ScaleChoice::refused_while_logging() {
    if (!logging_on_ || !logging_on_()) {
        return false;
    }
    message_boxes_.show(logging_text(), MessageIcon::Warning);
    return true;
}

void ScaleChoice::unit_chosen(int index) {
    if (index < 0 || index >= static_cast<int>(kTemperatureUnits.size())) {
        return;
    }
    if (refused_while_logging()) {
        // The list already shows the refused row, so it is put back to the unit in use.
        controls_.unit.setCurrentIndex(index_of(scale_.scale().unit));
        return;
    }
    scale_.set_unit(kTemperatureUnits[static_cast<std::size_t>(index)]);
}

void ScaleChoice::calibrate_clicked() {
    // One dialog at a time: a second click brings the open one to the front.
    if (dialog_ != nullptr) {
        dialog_->raise();
        dialog_->activateWindow();
        return;
    }
    if (refused_while_logging()) {
        return;
    }
    dialog_ =
        new CalibrationDialog(scale_.scale(), read_sensor_, format_, controls_.calibrate.window());
    connect(dialog_, &QDialog::finished, this, [this](int result) {
        CalibrationDialog* dialog = dialog_;
        // Cleared first, so a new click can open another dialog. The old one is still emitting
        // finished, hence deleteLater(); it stays alive for the calibration() call below.
        dialog_ = nullptr;
        dialog->deleteLater();
        // Logging may have begun while the dialog was open.
        if (result == QDialog::Accepted && !refused_while_logging()) {
            scale_.set_calibration(dialog->calibration());
        }
    });
    dialog_->open();
}

void ScaleChoice::show_scale() {
    const TemperatureScale& scale = scale_.scale();
    controls_.unit.setCurrentIndex(index_of(scale.unit));
    if (!scale.calibration) {
        controls_.status.setText(QStringLiteral("No calibration"));
        controls_.badge.hide();
        return;
    }
    const QString said = CalibrationDialog::summary(*scale.calibration);
    controls_.status.setText(QStringLiteral("Calibrated: ") + said);
    controls_.badge.setText(QStringLiteral("Calibrated: ") + said);
    controls_.badge.setToolTip(
        QStringLiteral("Every temperature is corrected by the calibration ") +
        QString::fromStdString(scale.calibration->text()));
    // The width follows the new text while the height stays as it was.
    controls_.badge.resize(controls_.badge.sizeHint().width(), controls_.badge.height());
    controls_.badge.show();
}

}  // namespace ombrax

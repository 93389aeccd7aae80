/*
 * Pairs the sensor's present reading with what a reference thermometer shows and makes a
 * calibration of one or two such pairs. The reading in sensor_ is taken anew only by read_again();
 * take_point() joins it with the typed number and replaces points_ and calibration_ together, or
 * leaves both alone. show_state() then rebuilds the labels from these fields. The result stays in
 * the dialog until the caller, after an accepted close, asks for calibration().
 */
#include "readout/calibration_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "common/round_half_even.h"
#include "controls/unit_label.h"

namespace ombrax {

namespace {

// A reference typed in °F comes to °C with a tail of binary digits; a millionth of a degree is
// far below any thermometer's resolution.
double to_millionths(double celsius) {
    // 70 °F is 21.1111... °C: times a million that is 21111111.11, which rounds to 21111111, so
    // 21.111111 is kept.
    return round_half_even(celsius * 1e6) / 1e6;
}

}  // namespace

CalibrationDialog::CalibrationDialog(const TemperatureScale& scale,
                                     std::function<float()> read_sensor, NumberFormat format,
                                     QWidget* parent)
    : QDialog(parent),
      scale_(scale),
      read_sensor_(std::move(read_sensor)),
      format_(std::move(format)),
      calibration_(scale.calibration) {
    setObjectName(QStringLiteral("CalibrationDialog"));
    setWindowTitle(QStringLiteral("Calibration"));
    // The calibration in use brings its points along, so a single one can be joined by a second,
    // while two must be cleared before others are taken.
    if (calibration_) {
        points_ = calibration_->points();
    }

    auto* explanation = new QLabel(
        QStringLiteral("Put the sensor beside a reference thermometer. When both are steady, type "
                       "what the reference reads and take the point. One point corrects by an "
                       "offset; a second, at another temperature, by a line through both."),
        this);
    explanation->setWordWrap(true);

    sensor_text_ = new QLabel(this);
    sensor_text_->setObjectName(QStringLiteral("sensor_reading"));
    auto* read_button = new QPushButton(QStringLiteral("Read again"), this);
    read_button->setObjectName(QStringLiteral("read_again"));
    connect(read_button, &QPushButton::clicked, this, [this] { read_again(); });
    auto* sensor_row = new QHBoxLayout;
    sensor_row->addWidget(sensor_text_, 1);
    sensor_row->addWidget(read_button);

    reference_ = new QLineEdit(this);
    reference_->setObjectName(QStringLiteral("reference"));
    auto* take_button = new QPushButton(QStringLiteral("Take this point"), this);
    take_button->setObjectName(QStringLiteral("take_point"));
    connect(take_button, &QPushButton::clicked, this, [this] { take_point(); });
    connect(reference_, &QLineEdit::returnPressed, this, [this] { take_point(); });
    auto* reference_row = new QHBoxLayout;
    reference_row->addWidget(reference_, 1);
    reference_row->addWidget(new QLabel(unit_label(scale_.unit), this));
    reference_row->addWidget(take_button);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("The sensor reads:"), sensor_row);
    form->addRow(QStringLiteral("The reference reads:"), reference_row);

    points_text_ = new QLabel(this);
    points_text_->setObjectName(QStringLiteral("points"));
    line_text_ = new QLabel(this);
    line_text_->setObjectName(QStringLiteral("line"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    QPalette warning = message_->palette();
    warning.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    message_->setPalette(warning);

    auto* buttons = new QDialogButtonBox(this);
    apply_ = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    apply_->setObjectName(QStringLiteral("apply"));
    // A ResetRole button emits neither accepted nor rejected, so the dialog stays open and the
    // button needs a connection of its own.
    QPushButton* clear =
        buttons->addButton(QStringLiteral("Clear points"), QDialogButtonBox::ResetRole);
    clear->setObjectName(QStringLiteral("clear_points"));
    buttons->addButton(QDialogButtonBox::Cancel);
    // Both only close the dialog. calibration_ may have changed by then even if the user cancels,
    // so the caller must look at the dialog's result before using calibration().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, [this] { clear_points(); });
    // Return in the reference's box takes the point rather than applying.
    apply_->setAutoDefault(false);
    take_button->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(form);
    layout->addWidget(points_text_);
    layout->addWidget(line_text_);
    layout->addWidget(message_);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    // Last, since it writes to the labels made above; it also replaces the initial 0 in sensor_
    // with a real reading before a point can be taken.
    read_again();
}

// Leaves the gain out for fewer than two points, where the correction is an offset alone. The + in
// the format writes the sign of positive offsets too.
QString CalibrationDialog::summary(const Calibration& calibration) {
    QString offset = QString::asprintf("offset %+.3f ", calibration.offset()) +
                     unit_label(TemperatureUnit::celsius);
    if (calibration.points().size() < 2) {
        return offset;
    }
    return QString::asprintf("gain %.4f, ", calibration.gain()) + offset;
}

// Only the text is in the window's unit; sensor_ and points_ stay in °C, so 25 held is 77 in a
// window set to °F.
QString CalibrationDialog::degrees(double celsius) const {
    return QString::fromStdString(
               plain_number_text(rounded_in_unit(celsius, scale_.unit), format_)) +
           QLatin1Char(' ') + unit_label(scale_.unit);
}

// A point taken earlier keeps the reading it was taken at; only the next one uses this.
void CalibrationDialog::read_again() {
    sensor_ = read_sensor_();
    message_->clear();
    show_state();
}

// Uses the reading last shown without making a new one, so the user must read again at the second
// temperature. A refusal gives false and a message, and leaves the typed text to be corrected.
bool CalibrationDialog::take_point() {
    const std::optional<double> typed =
        entered_number(reference_->text().trimmed().toStdString(), format_);
    if (!typed || !std::isfinite(*typed)) {
        message_->setText(
            QStringLiteral("Type what the reference thermometer reads, as a number."));
        return false;
    }
    if (points_.size() >= 2) {
        message_->setText(QStringLiteral("Two points are taken: clear them to take others."));
        return false;
    }
    // Tried on a copy: when of_points() refuses, points_ and calibration_ still belong together as
    // before.
    std::vector<CalibrationPoint> points = points_;
    points.push_back({sensor_, to_millionths(celsius_from(*typed, scale_.unit))});
    std::string error;
    std::optional<Calibration> calibration = Calibration::of_points(points, error);
    if (!calibration) {
        message_->setText(QStringLiteral("This point is not taken: ") +
                          QString::fromStdString(error) + QLatin1Char('.'));
        return false;
    }
    points_ = std::move(points);
    calibration_ = std::move(calibration);
    reference_->clear();
    message_->clear();
    show_state();
    return true;
}

// Leaves no calibration at all rather than an offset of zero; the sensor's last reading stays.
void CalibrationDialog::clear_points() {
    points_.clear();
    calibration_.reset();
    message_->clear();
    show_state();
}

// Leaves message_ alone, so its callers clear that themselves.
void CalibrationDialog::show_state() {
    sensor_text_->setText(degrees(sensor_));
    QStringList points;
    for (std::size_t n = 0; n < points_.size(); ++n) {
        points << QStringLiteral("Point %1: the sensor %2, the reference %3")
                      .arg(n + 1)
                      .arg(degrees(points_[n].sensor), degrees(points_[n].reference));
    }
    points_text_->setText(points.isEmpty() ? QStringLiteral("No point taken.")
                                           : points.join(QLatin1Char('\n')));
    // The correction is given in °C whatever the window's unit, while the points above it are in
    // that unit.
    line_text_->setText(calibration_
                            ? QStringLiteral("Correction: ") + summary(*calibration_)
                            : QStringLiteral("No calibration: the sensor's own readings."));
}

QString CalibrationDialog::message() const {
    return message_->text();
}
QString CalibrationDialog::line_text() const {
    return line_text_->text();
}
QString CalibrationDialog::points_text() const {
    return points_text_->text();
}

}  // namespace ombrax

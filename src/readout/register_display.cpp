/*
 * Writes the register word and a fresh temperature into labels that belong to the caller. Apart
 * from the unit, each label pointer must be set, since it is used without a check.
 */
#include "readout/register_display.h"

#include <QLabel>
#include <utility>

#include "board/register_texts.h"
#include "board/usb_comms.h"
#include "controls/unit_label.h"

namespace ombrax {

RegisterDisplay::RegisterDisplay(UsbComms& comms, RegisterDisplayLabels labels, NumberFormat format,
                                 const TemperatureScale& scale)
    : comms_(comms), labels_(labels), format_(std::move(format)), scale_(scale) {}

void RegisterDisplay::refresh_register_display() {
    // Fetched before read_temperature() below: that read may replace the word raw_code() gives,
    // and the digits would then belong to another read than the caller's.
    const RegisterTexts texts = register_texts(comms_.raw_code(), format_);
    for (int n = 13; n >= 0; --n) {
        labels_.bits[static_cast<std::size_t>(n)]->setText(
            QString(QChar::fromLatin1(texts.bits[static_cast<std::size_t>(n)])));
    }
    labels_.hex->setText(QString::fromStdString(texts.hex));
    labels_.dec->setText(QString::fromStdString(texts.dec));
    const auto temperature =
        static_cast<float>(scale_.shown(comms_.read_temperature().temperature));
    labels_.temperature->setText(QString::fromStdString(padded_number_text(temperature)).trimmed());
    // A readout without a unit label leaves this pointer null.
    if (labels_.unit != nullptr) {
        labels_.unit->setText(unit_label(scale_.unit));
    }
}

}  // namespace ombrax

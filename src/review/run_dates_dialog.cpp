/*
 * Asks for one date per run in a modal dialog and hands the answers back as text. The call blocks
 * until the dialog closes and changes nothing in the object. Field order is run order throughout,
 * so each returned date stands at the index of the date offered for it.
 */
#include "review/run_dates_dialog.h"

#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ombrax {

std::optional<std::vector<std::string>> RunDatesDialog::ask(
    const QString& log_name, const std::vector<std::string>& offered) {
    QDialog dialog(owner_);
    dialog.setWindowTitle(QStringLiteral("Dates of the runs"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(
        QStringLiteral("%1 holds times of day only. Give the date of the first entry of each "
                       "run:")
            .arg(log_name),
        &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // The fields scroll, for a log of many runs.
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // It needs no parent, since setWidget() takes ownership. Its layout is set before that call,
    // as QScrollArea requires; rows may follow later.
    auto* fields = new QWidget;
    auto* form = new QFormLayout;
    fields->setLayout(form);
    scroll->setWidget(fields);
    std::vector<QDateEdit*> edits;
    edits.reserve(offered.size());
    for (std::size_t run = 0; run < offered.size(); ++run) {
        auto* edit = new QDateEdit(fields);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        const QDate date = QDate::fromString(QString::fromStdString(offered[run]), Qt::ISODate);
        // Offered text that is not a valid ISO date, an empty one for instance, gives a field
        // starting at today.
        edit->setDate(date.isValid() ? date : QDate::currentDate());
        form->addRow(QStringLiteral("Run &%1").arg(run + 1), edit);
        edits.push_back(edit);
    }
    layout->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Escape and closing the window count as cancelling too; nullopt keeps that apart from an
    // accepted, empty list.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    std::vector<std::string> dates;
    dates.reserve(edits.size());
    for (const QDateEdit* edit : edits) {
        dates.push_back(edit->date().toString(Qt::ISODate).toStdString());
    }
    return dates;
}

}  // namespace ombrax

#include "controls/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ombrax {

QString QtFileDialog::open_file(const QString& filter) {
    // "Excel Files (*.xls)|*.xls" -> "Excel Files (*.xls)": Qt takes the pattern from the text.
    const QString qt_filter = filter.section(QLatin1Char('|'), 0, 0);
    QFileDialog dialog(owner_, QStringLiteral("Open"));
    dialog.setNameFilter(qt_filter);
    // An existing file is picked or a new name typed. The save mode is the one that takes new
    // names in every platform's dialog; the chosen file is appended to, so nothing asks to
    // overwrite it, and the button says what happens.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (!last_choice_.isEmpty()) {
        // Back in the folder of the last choice, with its name offered again.
        dialog.setDirectory(QFileInfo(last_choice_).absolutePath());
        dialog.selectFile(QFileInfo(last_choice_).fileName());
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    QString chosen = dialog.selectedFiles().constFirst();
    if (!chosen.isEmpty()) {
        last_choice_ = chosen;
    }
    return chosen;
}

QString QtFileDialog::choose_existing(const QString& title, const QString& filters) {
    QString chosen = QFileDialog::getOpenFileName(
        owner_, title, last_choice_.isEmpty() ? QString() : QFileInfo(last_choice_).absolutePath(),
        filters);
    if (!chosen.isEmpty()) {
        last_choice_ = chosen;
    }
    return chosen;
}

QString QtFileDialog::choose_new(const QString& title, const QString& filters) {
    return QFileDialog::getSaveFileName(
        owner_, title, last_choice_.isEmpty() ? QString() : QFileInfo(last_choice_).absolutePath(),
        filters);
}

}  // namespace ombrax

#include "file_dialog.h"

#include <QFileDialog>

QString QtFileDialog::open_file(const QString& filter) {
    // "Excel Files (*.xls)|*.xls" -> "Excel Files (*.xls)": Qt takes the pattern from the text.
    const QString qt_filter = filter.section(QLatin1Char('|'), 0, 0);
    QString chosen = QFileDialog::getOpenFileName(owner_, QString(), last_choice_, qt_filter);
    if (!chosen.isEmpty()) {
        last_choice_ = chosen;
    }
    return chosen;
}

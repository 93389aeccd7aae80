/*
 * Asks for a note in a modal Qt dialog; a cancelled dialog gives no value, while one accepted with
 * an empty line gives an empty text.
 */
#include "review/note_question.h"

#include <QInputDialog>

namespace ombrax {

std::optional<QString> NoteDialog::ask(const QString& at) {
    bool given = false;
    const QString text = QInputDialog::getText(owner_, QStringLiteral("A note on the log"),
                                               QStringLiteral("The note at %1:").arg(at),
                                               QLineEdit::Normal, QString(), &given);
    if (!given) {
        return std::nullopt;
    }
    return text;
}

}  // namespace ombrax

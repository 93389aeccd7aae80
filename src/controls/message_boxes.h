#pragma once

#include <QString>

namespace ombrax {

enum class MessageIcon { None, Critical, Warning };

// Modal message boxes with an OK button. A box without a title of its own carries the
// application title. Seam: tests answer at once instead of waiting for a user. It lives with the
// widgets so that every part of the window (graph, logging, shell) may report through it.
class MessageBoxes {
  public:
    static QString application_title() { return QStringLiteral("Ombrax Evaluation Software"); }

    virtual ~MessageBoxes() = default;
    // `detail`, when given, stands under the text: what the system said, say.
    virtual void show(const QString& text, MessageIcon icon, const QString& title = QString(),
                      const QString& detail = QString()) = 0;
};

}  // namespace ombrax

#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "controls/file_dialog.h"
#include "controls/message_boxes.h"

namespace ombrax {

// Message boxes that a test reads instead of a user; they return at once.
class FakeMessageBoxes final : public MessageBoxes {
  public:
    struct Shown {
        QString text;
        MessageIcon icon;
        QString title;
        QString detail;
    };
    std::vector<Shown> shown;
    // Runs while a box is "open", as the user's reading time would: timers may fire inside it.
    std::function<void()> while_shown;

    void show(const QString& text, MessageIcon icon, const QString& title = QString(),
              const QString& detail = QString()) override {
        shown.push_back({text, icon, title.isEmpty() ? application_title() : title, detail});
        if (while_shown) {
            while_shown();
        }
    }
};

class FakeFileDialog final : public FileDialog {
  public:
    QString answer;
    std::vector<QString> filters;
    // Runs while the dialog is "open", as timer ticks run inside a real dialog's modal loop.
    std::function<void()> while_open;
    QString open_file(const QString& filter) override {
        filters.push_back(filter);
        if (while_open) {
            while_open();
        }
        return answer;
    }
};

}  // namespace ombrax

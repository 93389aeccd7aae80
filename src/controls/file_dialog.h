#pragma once

#include <QString>

class QWidget;

namespace ombrax {

// The open-file dialog. Returns the chosen full path, or an empty text when the user cancelled.
// Seam: tests answer with a prepared path.
class FileDialog {
  public:
    virtual ~FileDialog() = default;
    // `filter` in the form "Description|pattern".
    virtual QString open_file(const QString& filter) = 0;
    // An existing file to read, and a file to write (asking before one is replaced), each with
    // Qt's filters ("Logs (*.csv *.xls);;All files (*)"). Unless a dialog says otherwise, both
    // are open_file's question.
    virtual QString choose_existing(const QString& title, const QString& filters) {
        (void)title;
        return open_file(filters);
    }
    virtual QString choose_new(const QString& title, const QString& filters) {
        (void)title;
        return open_file(filters);
    }
};

// Qt's file dialog: an existing file is picked or a new name typed; it never asks to overwrite,
// and it opens again in the folder of the last choice with that name filled in.
class QtFileDialog final : public FileDialog {
  public:
    explicit QtFileDialog(QWidget* owner = nullptr) : owner_(owner) {}
    void set_owner(QWidget* owner) { owner_ = owner; }
    QString open_file(const QString& filter) override;
    QString choose_existing(const QString& title, const QString& filters) override;
    QString choose_new(const QString& title, const QString& filters) override;

  private:
    QWidget* owner_;
    QString last_choice_;  // offered again, as the dialog keeps its file name between uses
};

}  // namespace ombrax

/*
 * Opens the real Qt dialog and answers it from a timer, because open_file does not return until
 * the modal dialog is closed. Each answer is queued just before the call it belongs to. One
 * QtFileDialog serves all three calls, so each can check that the dialog opens on the previous
 * choice.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <functional>

#include "controls/file_dialog.h"
#include "tests/logging/log_test_files.h"

namespace ombrax {

namespace {

// Answers the dialog as a user would, once it is shown.
void when_dialog_shows(std::function<void(QFileDialog&)> answer) {
    // A zero timer fires once an event loop runs, which here is the dialog's own. Queued after
    // open_file, it would come too late and the test would hang.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST(LogFileDialog, TakesNewAndExistingNamesWithoutAskingAndReturnsToTheLastChoice) {
    const TempFolder folder;
    const QString folder_text = QString::fromStdString(folder.path().string());
    // generic_string gives forward slashes, the form in which Qt returns paths, so the comparisons
    // hold on Windows too.
    const QString new_name = QString::fromStdString((folder / "new.xls").generic_string());
    const QString existing = QString::fromStdString((folder / "old.xls").generic_string());
    write_file(folder / "old.xls", "x");
    QtFileDialog file_dialog;

    when_dialog_shows([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);  // new names are taken
        EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.nameFilters(), QStringList{"Excel Files (*.xls)"});
        dialog.selectFile(new_name);
        // accept is protected in QFileDialog but public in QDialog, hence the cast; the virtual
        // call still reaches the file dialog's version.
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
    });
    EXPECT_EQ(file_dialog.open_file(QStringLiteral("Excel Files (*.xls)|*.xls")), new_name);

    when_dialog_shows([&](QFileDialog& dialog) {
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder_text).canonicalPath());
        EXPECT_EQ(dialog.selectedFiles().value(0), new_name);
        dialog.selectFile(existing);
        static_cast<QDialog&>(dialog).accept();  // appended to, so no question about it
    });
    EXPECT_EQ(file_dialog.open_file(QStringLiteral("Excel Files (*.xls)|*.xls")), existing);

    when_dialog_shows([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedFiles().value(0), existing);
        dialog.reject();
    });
    EXPECT_EQ(file_dialog.open_file(QStringLiteral("Excel Files (*.xls)|*.xls")), QString())
        << "a cancel yields an empty name";
}

}  // namespace

}  // namespace ombrax

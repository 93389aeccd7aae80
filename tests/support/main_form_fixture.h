#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "shell/main_form.h"

class QSettings;
#include "tests/support/fake_seams.h"

namespace ombrax {

// A main window on a fake board, with every seam faked.
class MainFormFixture : public testing::Test {
  protected:
    // The window as constructed: panel "Log to File" and tab "Visual Display" not built yet.
    MainForm& make_bare_form() {
        MainFormServices services{board,       boxes,         file_dialog,  clock,
                                  program_end, "/opt/ombrax", number_format};
        services.settings = settings;
        form = std::make_unique<MainForm>(std::move(services));
        return *form;
    }

    // The whole window, every tab built, before start-up.
    MainForm& make_form() {
        make_bare_form().build_logging_and_graph();
        return *form;
    }

    // Started as the program starts it, with the two start-up reads answered by these words.
    MainForm& started_form(std::uint16_t first_word = 0x0322, std::uint16_t second_word = 0x0322) {
        board.answer_words({first_word, second_word});
        make_form().load();
        return *form;
    }

    const MainFormControls& controls() const { return form->controls(); }

    QString bit_digits() const {
        QString digits;
        for (int n = 13; n >= 0; --n) {
            digits += controls().bits[static_cast<std::size_t>(n)]->text();
        }
        return digits;
    }

    FakeBoard board;
    FakeMessageBoxes boxes;
    FakeFileDialog file_dialog;
    FakeClock clock;
    ThrowingProgramEnd program_end;
    NumberFormat number_format;     // the user's, as the program takes it from the locale
    QSettings* settings = nullptr;  // none: nothing kept between windows
    std::unique_ptr<MainForm> form;
};

}  // namespace ombrax

#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

#include "board/load_observer.h"

class QLabel;

namespace ombrax {

class BoardLibrary;

// A small window that says what the start-up is doing while the real board loads its firmware
// and restarts, which can take seconds: without it nothing would be on screen. It shows the
// step in words beside the program's icon, with a busy pointer while it is up.
class StartupSplash final : public QWidget {
  public:
    StartupSplash();
    ~StartupSplash() override;

    static QString text_of(LoadStep step);

    void show_step(LoadStep step);
    void reveal();   // shows it, centred, with the busy pointer
    void conceal();  // hides it and gives the pointer back

  private:
    QLabel* step_;
    bool revealed_ = false;
};

// Runs `download` (the board's firmware download) on a thread of its own while the event loop
// goes on, so that the splash keeps being drawn; the splash appears only once the download has
// taken about 300 ms, and is gone again when this returns `download`'s result.
std::int16_t download_showing_progress(BoardLibrary& board,
                                       const std::function<std::int16_t()>& download);

}  // namespace ombrax

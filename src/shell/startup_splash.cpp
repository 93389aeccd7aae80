/*
 * Keeps a small window drawn and current while a blocking download runs on a worker thread. The
 * worker passes its latest step and its end through atomics; a timer on the calling thread polls
 * both, updates the label and quits the nested event loop, so the widgets are touched by that one
 * thread only. Showing and hiding are paired through a flag that also guards the application-wide
 * busy cursor.
 */
#include "shell/startup_splash.h"

#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "board/board_library.h"
#include "controls/design_palette.h"
#include "controls/frame_centring.h"
#include "controls/message_boxes.h"
#include "shell/artwork.h"
#include "shell/design_units.h"

namespace ombrax {

namespace {

// A download that ends sooner is over before a window could be read: showing one would only
// flicker.
constexpr std::chrono::milliseconds kRevealDelay{300};
// How often the event loop looks at the download's step and whether it has ended.
constexpr std::chrono::milliseconds kFollowInterval{20};

// Steps arrive on the download's thread; the event loop picks up the latest one.
class SplashSteps final : public LoadObserver {
  public:
    // Runs on the download's thread. A step that arrives before the last one was polled replaces
    // it, so a very short step may not be displayed.
    void load_step(LoadStep step) override { latest_.store(static_cast<int>(step)); }
    std::optional<LoadStep> latest() const {
        const int step = latest_.load();
        return step < 0 ? std::nullopt : std::optional(static_cast<LoadStep>(step));
    }

  private:
    // -1 means that no step has arrived yet; latest() turns it into nullopt and the label keeps
    // its first text.
    std::atomic<int> latest_{-1};
};

}  // namespace

StartupSplash::StartupSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("StartupSplash"));
    // Not the main window's title: tools that look for the window by its title must not find
    // this one.
    setWindowTitle(QStringLiteral("Starting ") + MessageBoxes::application_title());
    setWindowIcon(program_icon());
    setPalette(design_palette());
    setFont(ms_sans_serif_font(8.25));
    setFixedSize(320, 84);

    auto* frame = new QFrame(this);  // a raised edge, as the window's panels have
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(2);
    frame->setGeometry(rect());

    auto* icon = new QLabel(this);
    icon->setPixmap(program_icon().pixmap(48, 48));
    icon->setGeometry(14, 18, 48, 48);

    auto* title = new QLabel(MessageBoxes::application_title(), this);
    title->setObjectName(QStringLiteral("splash_title"));
    title->setFont(ms_sans_serif_font(9.75, true));
    QPalette title_colours = title->palette();
    title_colours.setColor(QPalette::WindowText, design_colors::kTitleGreen);
    title->setPalette(title_colours);
    title->setGeometry(76, 18, 232, 20);

    step_ = new QLabel(text_of(LoadStep::loading_firmware), this);
    step_->setObjectName(QStringLiteral("splash_step"));
    step_->setGeometry(76, 46, 232, 18);
}

// The override cursor belongs to the application, not to this window, so a splash destroyed while
// shown must still give it back.
StartupSplash::~StartupSplash() {
    conceal();
}

QString StartupSplash::text_of(LoadStep step) {
    switch (step) {
        case LoadStep::loading_firmware:
            return QStringLiteral("Loading firmware onto the board...");
        case LoadStep::waiting_for_restart:
            return QStringLiteral("Waiting for the board to restart...");
    }
    return {};
}

void StartupSplash::show_step(LoadStep step) {
    step_->setText(text_of(step));
}

void StartupSplash::reveal() {
    // Qt stacks override cursors: a second push here would outlast the single restore in
    // conceal().
    if (revealed_) {
        return;
    }
    revealed_ = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    show_frame_centred(*this);
}

void StartupSplash::conceal() {
    if (!revealed_) {
        return;
    }
    revealed_ = false;
    hide();
    QGuiApplication::restoreOverrideCursor();
}

std::int16_t download_showing_progress(BoardLibrary& board,
                                       const std::function<std::int16_t()>& download) {
    StartupSplash splash;
    SplashSteps steps;
    board.observe_loading(&steps);

    QTimer reveal;
    reveal.setSingleShot(true);
    QObject::connect(&reveal, &QTimer::timeout, &splash, [&splash] { splash.reveal(); });
    reveal.start(kRevealDelay);

    QEventLoop loop;
    std::atomic<bool> done{false};
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, &splash, [&] {
        if (const std::optional<LoadStep> step = steps.latest()) {
            splash.show_step(*step);
        }
        if (done.load()) {
            loop.quit();
        }
    });
    follow.start(kFollowInterval);

    // A plain integer is enough: the worker writes it before setting `done`, and it is read only
    // after join().
    std::int16_t result = -1;
    std::thread worker([&] {
        result = download();
        done.store(true);
    });
    // A download that ends before the loop starts is not missed, because `done` stays set until
    // the first tick reads it.
    loop.exec();
    worker.join();

    // `steps` is a local object, so the board must let go of it before this function returns.
    board.observe_loading(nullptr);
    follow.stop();
    // After a download of 100 ms the 300 ms shot is still pending here, and conceal() then finds
    // nothing to undo.
    reveal.stop();
    splash.conceal();
    return result;
}

}  // namespace ombrax

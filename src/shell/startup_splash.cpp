#include "startup_splash.h"

#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <thread>

#include "artwork.h"
#include "board_library.h"
#include "design_units.h"
#include "frame_centring.h"
#include "message_boxes.h"

namespace {

// A download that ends sooner is over before a window could be read: showing one would only
// flicker.
constexpr std::chrono::milliseconds kRevealDelay{300};

// Steps arrive on the download's thread; the splash takes them on its own.
class SplashSteps final : public LoadObserver {
  public:
    explicit SplashSteps(StartupSplash& splash) : splash_(splash) {}
    void load_step(LoadStep step) override {
        QMetaObject::invokeMethod(
            &splash_, [&splash = splash_, step] { splash.show_step(step); }, Qt::QueuedConnection);
    }

  private:
    StartupSplash& splash_;
};

}  // namespace

StartupSplash::StartupSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("StartupSplash"));
    // Not the main window's title: tools that look for the window by its title must not find
    // this one.
    setWindowTitle(QStringLiteral("Starting ") + MessageBoxes::application_title());
    setWindowIcon(program_icon());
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
    SplashSteps steps(splash);
    board.observe_loading(&steps);

    QTimer reveal;
    reveal.setSingleShot(true);
    QObject::connect(&reveal, &QTimer::timeout, &splash, [&splash] { splash.reveal(); });
    reveal.start(kRevealDelay);

    QEventLoop loop;
    std::int16_t result = -1;
    std::thread worker([&] {
        result = download();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    board.observe_loading(nullptr);
    reveal.stop();
    splash.conceal();
    return result;
}

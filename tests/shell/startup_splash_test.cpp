/*
 * Runs a fake download through download_showing_progress and checks what the user gets to see
 * meanwhile. ObservedBoard keeps the observer registered with it, so the download callback can
 * report load steps itself, while SplashEvents counts show and paint events of the splash across
 * the application. In the slow case a timer in the event loop inspects the splash and then
 * releases the waiting download through a promise; in the quick case the download returns at once.
 * Both check that the result comes through and that no override cursor stays behind.
 */
#include "shell/startup_splash.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <future>

#include "board/board_library.h"

namespace ombrax {

namespace {

using namespace std::chrono_literals;

// A board that only keeps the observer it is given; the test's download plays its steps.
class ObservedBoard final : public BoardLibrary {
  public:
    std::int16_t LoadFirmWare(const char*) override { return 0; }
    std::int16_t VendorIORequest(std::int16_t, std::int32_t, std::int32_t, std::int16_t,
                                 std::int16_t, std::uint8_t*) override {
        return 0;
    }
    bool is_simulated() const override { return false; }
    void observe_loading(LoadObserver* observer) override { this->observer = observer; }

    // Null until a download registers its observer, and expected to be null again once the
    // download is over.
    LoadObserver* observer = nullptr;
};

// Counts what happens to the splash: shown, painted.
class SplashEvents final : public QObject {
  public:
    // A filter on the application object sees events before their receivers do, so the splash can
    // be counted although the test never holds a pointer to it.
    SplashEvents() { qApp->installEventFilter(this); }
    ~SplashEvents() override { qApp->removeEventFilter(this); }
    SplashEvents(const SplashEvents&) = delete;
    SplashEvents& operator=(const SplashEvents&) = delete;

    int shows = 0;
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->objectName() == QStringLiteral("StartupSplash")) {
            shows += event->type() == QEvent::Show ? 1 : 0;
            paints += event->type() == QEvent::Paint ? 1 : 0;
        }
        // False lets the event go on to its receiver; counting changes nothing.
        return false;
    }
};

// Null when no splash exists and also when one exists but is hidden.
StartupSplash* visible_splash() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* splash = dynamic_cast<StartupSplash*>(window);
            splash != nullptr && splash->isVisible()) {
            return splash;
        }
    }
    return nullptr;
}

TEST(StartupSplash, ShowsTheStepWithABusyPointerWhileTheBoardIsAwayAndIsGoneAfter) {
    ObservedBoard board;
    SplashEvents events;
    std::promise<void> board_back;
    QString seen_step;
    bool busy_pointer = false;
    // Runs in the event loop that goes on during the download: the board comes back once the
    // splash has shown the wait and been painted.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        StartupSplash* splash = visible_splash();
        // Visible is not yet painted, so the check waits for a first paint event too.
        if (splash == nullptr || events.paints == 0) {
            return;
        }
        // Read on each tick, so an earlier step may be stored first; the last text read is the one
        // compared at the end.
        seen_step = splash->findChild<QLabel*>(QStringLiteral("splash_step"))->text();
        if (seen_step == StartupSplash::text_of(LoadStep::waiting_for_restart)) {
            const QCursor* pointer = QGuiApplication::overrideCursor();
            busy_pointer = pointer != nullptr && pointer->shape() == Qt::BusyCursor;
            // Stopped before the promise is set, because a second tick calling set_value would
            // throw.
            watch.stop();
            board_back.set_value();
        }
    });
    watch.start(10);

    const std::int16_t result = download_showing_progress(board, [&] {
        board.observer->load_step(LoadStep::loading_firmware);
        board.observer->load_step(LoadStep::waiting_for_restart);
        // Blocks until the timer has seen the splash, which works only while the event loop keeps
        // running beside this callback. The limit of 10 s turns a splash that never appears into
        // failed expectations instead of a hang.
        board_back.get_future().wait_for(10s);
        return std::int16_t{0};
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen_step, "Waiting for the board to restart...");
    EXPECT_TRUE(busy_pointer);
    // Two steps were reported but one show is expected: a new step changes the text of the same
    // splash.
    EXPECT_EQ(events.shows, 1);
    EXPECT_EQ(visible_splash(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(board.observer, nullptr);
}

TEST(StartupSplash, AQuickDownloadShowsNothingAndItsFailureComesThrough) {
    ObservedBoard board;
    SplashEvents events;
    // The callback returns without waiting, so the download is over before a splash is due, and -1
    // must reach the caller unchanged.
    const std::int16_t result = download_showing_progress(board, [&] {
        board.observer->load_step(LoadStep::loading_firmware);
        return std::int16_t{-1};
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(events.shows, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

}  // namespace ombrax

#include <QApplication>
#include <QLocale>
#include <QSettings>

#include <cstdlib>

#include "app/board_factory.h"
#include "common/clock.h"
#include "common/path_text.h"
#include "common/running_mark.h"
#include "controls/accessibility.h"
#include "controls/desktop_notifier.h"
#include "controls/file_dialog.h"
#include "controls/native_path.h"
#include "controls/qt_message_boxes.h"
#include "graph/graph_accessibility.h"
#include "shell/main_form.h"
#include "shell/program_end.h"

using namespace ombrax;

namespace {

// On X11 Qt hands each repainted area to the server through shared memory, and before the next
// paint into an area it has handed over it waits for a round trip to the server. The window
// repaints a few small areas at every reading (the chart's newest columns, the gauge's moved
// rows, a caption), and for those the round trip costs more than sending the pixels down the
// socket: about a quarter of the running graph's CPU time, the server's included. A variable
// set already is left as it is.
void send_repaints_down_the_x11_socket() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

NumberFormat users_number_format() {
    return NumberFormat{QLocale().decimalPoint().toStdString()};
}

}  // namespace

int main(int argc, char** argv) {
    send_repaints_down_the_x11_socket();
    const RunningMark running;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ombrix"));
    QApplication::setApplicationName(MessageBoxes::application_title());
    QApplication::setApplicationVersion(QStringLiteral(OMBRAX_VERSION));
    install_controls_accessibility();
    install_graph_accessibility();

    const std::unique_ptr<BoardLibrary> board = make_board_library();
    if (!board->is_simulated()) {
        // Desktops match the window to its installed desktop entry (name and icon) by this.
        QGuiApplication::setDesktopFileName(QStringLiteral("com.ombrix.OmbraxEval"));
    }
    QtMessageBoxes message_boxes;
    QtFileDialog file_dialog;
    SystemClock clock;
    ProcessEnd program_end;
    const std::unique_ptr<DesktopNotifier> notifier = make_desktop_notifier();
    QSettings settings;  // the alarms' settings, kept between runs
    MainFormServices services{*board,
                              message_boxes,
                              file_dialog,
                              clock,
                              program_end,
                              path_text(native_path(QApplication::applicationDirPath())),
                              users_number_format()};
    services.notifier = notifier.get();
    services.settings = &settings;
    MainForm form(std::move(services));
    message_boxes.set_owner(&form);
    file_dialog.set_owner(&form);

    // For the installation test: the simulated-board program shows that it started (firmware
    // found and loaded, first reading made, window shown, every tab built) by ending then with
    // status 0.
    if (board->is_simulated() && std::getenv("OMBRAX_SIM_QUIT_AFTER_START") != nullptr) {
        QObject::connect(&form, &MainForm::started, &app, &QApplication::quit,
                         Qt::QueuedConnection);
    }
    form.start();
    return QApplication::exec();
}

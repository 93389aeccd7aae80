// A bare Qt window of the main window's size that does nothing: bench/soak runs it beside the
// program so that the program's memory and CPU figures can be read against Qt's own floor, and
// bench/shell/startup_ratio.sh times its start-up against the program's. With --text it shows one
// line of text too: the floor of any window that draws text, which pays for reading the system's
// font configuration before it can show (a window without text never does). With --ticks MS a
// precise timer wakes it every MS milliseconds and does nothing: the floor of any Qt program
// woken that often, against which logging at delay 0 (an entry every 5 ms) is read.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Idle Qt window"));
    window.resize(601, 369);
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0) {
            auto* text = new QLabel(QStringLiteral("Ombrax Evaluation Software"), &window);
            text->move(20, 20);
            text->adjustSize();
        } else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) {
            ticks.start(std::atoi(argv[++i]));
        }
    }
    window.show();
    return QApplication::exec();
}

// A bare Qt window of the main window's size that does nothing: bench/soak runs it beside the
// program so that the program's memory and CPU figures can be read against Qt's own floor, and
// bench/shell/startup_ratio.sh times its start-up against the program's. With --text it shows one
// line of text too: the floor of any window that draws text, which pays for reading the system's
// font configuration before it can show (a window without text never does).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Idle Qt window"));
    window.resize(601, 369);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* text = new QLabel(QStringLiteral("Ombrax Evaluation Software"), &window);
        text->move(20, 20);
        text->adjustSize();
    }
    window.show();
    return QApplication::exec();
}

// A bare Qt window of the main window's size that does nothing: bench/soak runs it beside the
// program so that the program's memory and CPU figures can be read against Qt's own floor.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Idle Qt window"));
    window.resize(601, 369);
    window.show();
    return QApplication::exec();
}

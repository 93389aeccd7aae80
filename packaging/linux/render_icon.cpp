// Build tool: writes the program's window icon at one size as a PNG, so that the desktop shows
// the same picture as the window. Usage: render_icon <size> <file.png>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <string>

#include "shell/artwork.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <size> <file.png>\n", argv[0]);
        return 2;
    }
    const int size = std::stoi(argv[1]);
    QGuiApplication app(argc, argv);
    const QPixmap pixmap = ombrax::program_icon().pixmap(size, size);
    if (pixmap.width() != size || !pixmap.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write a %d px icon to %s\n", argv[0], size, argv[2]);
        return 1;
    }
    return 0;
}

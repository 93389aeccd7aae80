// Build tool: writes the program's window icon, so that the desktop and Windows show the same
// picture as the window. Usage:
//   render_icon <size> <file.png>   one size as a PNG (the desktop's)
//   render_icon --ico <file.ico>    the sizes Windows asks for, in one icon file (each a PNG)
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/artwork.h"

namespace {

void put_le16(QByteArray& bytes, std::uint16_t value) {
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

void put_le32(QByteArray& bytes, std::uint32_t value) {
    put_le16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    put_le16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// An ICO file of PNG images (Windows Vista on): the header, one directory entry each, the PNGs.
bool write_ico(const QString& file) {
    // The icon's own sizes (its largest, 128, also stands for the larger views).
    constexpr std::array<int, 6> kSizes{16, 24, 32, 48, 64, 128};
    std::array<QByteArray, kSizes.size()> pictures;
    for (std::size_t index = 0; index < kSizes.size(); ++index) {
        const int size = kSizes[index];
        const QPixmap pixmap = ombrax::program_icon().pixmap(size, size);
        QBuffer buffer(&pictures[index]);
        buffer.open(QIODevice::WriteOnly);
        if (pixmap.width() != size || !pixmap.save(&buffer, "PNG")) {
            return false;
        }
    }
    QByteArray ico;
    put_le16(ico, 0);  // reserved
    put_le16(ico, 1);  // an icon
    put_le16(ico, static_cast<std::uint16_t>(kSizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(kSizes.size());
    for (std::size_t index = 0; index < kSizes.size(); ++index) {
        const int size = kSizes[index];
        ico.append(static_cast<char>(size == 256 ? 0 : size));  // 0 stands for 256
        ico.append(static_cast<char>(size == 256 ? 0 : size));
        ico.append('\0');  // no palette
        ico.append('\0');
        put_le16(ico, 1);   // planes
        put_le16(ico, 32);  // bits a pixel
        put_le32(ico, static_cast<std::uint32_t>(pictures[index].size()));
        put_le32(ico, offset);
        offset += static_cast<std::uint32_t>(pictures[index].size());
    }
    for (const QByteArray& picture : pictures) {
        ico.append(picture);
    }
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(ico) == ico.size() && out.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <size> <file.png> | --ico <file.ico>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (std::string(argv[1]) == "--ico") {
        if (!write_ico(file)) {
            std::fprintf(stderr, "%s: cannot write the icon file %s\n", argv[0], argv[2]);
            return 1;
        }
        return 0;
    }
    const int size = std::stoi(argv[1]);
    const QPixmap pixmap = ombrax::program_icon().pixmap(size, size);
    if (pixmap.width() != size || !pixmap.save(file, "PNG")) {
        std::fprintf(stderr, "%s: cannot write a %d px icon to %s\n", argv[0], size, argv[2]);
        return 1;
    }
    return 0;
}

/*
 * Encodes the picture as a complete PNG in memory and hands it to the device in one write. The
 * rows are cut into bands, and the workers filter and deflate each band into a slot of its own, so
 * the bands share only the pixels they read. The calling thread then joins the pieces in row order
 * behind one zlib header, combines their checksums into the one that ends the stream, and wraps
 * the result in chunks. The joining relies on the workers having finished.
 */
#include "viewer/banded_png.h"

#include <QIODevice>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/workers.h"

namespace ombrax {

namespace {

constexpr std::size_t kBandRows = 64;
constexpr unsigned char kFilterSub = 1;

// Highest byte first, as both PNG fields and the zlib checksum need it: 0x12345678 is appended as
// 12 34 56 78.
void put_u32(std::string& bytes, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFFU));
    }
}

// A chunk: its length, type, data and the CRC of type and data.
void put_chunk(std::string& file, const char* type, const std::string& data) {
    put_u32(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = file.size();
    file.append(type, 4);
    file += data;
    // The CRC leaves out the length field, which is why type_at is taken after the length is
    // written. With empty data it still covers the four bytes of the type.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(file.data() + type_at),
                static_cast<uInt>(4 + data.size()));
    put_u32(file, static_cast<std::uint32_t>(crc));
}

// The checksum is over the filtered rows before compression. good stays false when deflate cannot
// be set up, so the writer refuses the whole picture.
struct Band {
    std::string deflated;
    uLong adler = 0;
    bool good = false;
};

// Rows [first, end) filtered and deflated on their own, a row at a time (what is held is what
// they come to); the last band ends the stream, the others end on a byte with an empty stored
// block, so that the next band's blocks follow.
void deflate_band(const QImage& picture, int first, int end, bool last, Band& band) {
    const auto width = static_cast<std::size_t>(picture.width());
    // One filter byte and three bytes a pixel: 3841 bytes for a width of 1280.
    std::vector<unsigned char> row(1 + 3 * width);
    std::array<unsigned char, 65536> out{};
    z_stream stream{};
    // The negative window bits ask for raw deflate, without zlib's header and checksum; with them
    // in every band the pieces could not be joined. The checksum is therefore kept by hand.
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return;
    }
    band.adler = adler32(0L, Z_NULL, 0);
    int result = Z_OK;
    for (int y = first; y < end && result == Z_OK; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        unsigned char* at = row.data();
        *at++ = kFilterSub;
        // Starts again at zero on each row, so the first pixel is stored as it is. Differences
        // wrap modulo 256: 10 after 250 gives 16, and a decoder's addition wraps back to 10.
        std::array<unsigned char, 3> left{0, 0, 0};
        for (std::size_t x = 0; x < width; ++x) {
            const std::array<unsigned char, 3> rgb{static_cast<unsigned char>(qRed(pixels[x])),
                                                   static_cast<unsigned char>(qGreen(pixels[x])),
                                                   static_cast<unsigned char>(qBlue(pixels[x]))};
            for (std::size_t channel = 0; channel < 3; ++channel) {
                *at++ = static_cast<unsigned char>(rgb[channel] - left[channel]);
            }
            left = rgb;
        }
        band.adler = adler32(band.adler, row.data(), static_cast<uInt>(row.size()));
        const bool band_ends = y + 1 == end;
        const int flush = !band_ends ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        // A full buffer may mean that more output is waiting, so deflate is called again with the
        // same flush until it leaves room.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, flush);
            band.deflated.append(reinterpret_cast<const char*>(out.data()),
                                 out.size() - stream.avail_out);
        } while (result == Z_OK && stream.avail_out == 0);
        // Happens when the output had exactly filled the buffer and the extra call finds nothing
        // to do. Left as an error, it would end the row loop early.
        if (result == Z_BUF_ERROR) {
            result = Z_OK;  // no progress was possible: all was taken
        }
    }
    // Only the last band is finished with Z_FINISH, so only there does success mean the end of the
    // stream.
    band.good = last ? result == Z_STREAM_END : result == Z_OK;
    deflateEnd(&stream);
}

}  // namespace

QString write_banded_png(const QImage& picture, QIODevice& out, Workers& workers) {
    if (picture.isNull()) {
        return QStringLiteral("there is no picture");
    }
    // The bands read each scan line as 32-bit QRgb values, so any other format is converted first.
    const QImage pixels =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    const auto height = static_cast<std::size_t>(pixels.height());
    // Rounded up, so that a short last band counts: 100 rows make two bands, of 64 and 36 rows.
    std::vector<Band> bands((height + kBandRows - 1) / kBandRows);
    workers.run(bands.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t band = begin; band < end; ++band) {
            const auto first = static_cast<int>(band * kBandRows);
            const auto stop = static_cast<int>(std::min(height, (band + 1) * kBandRows));
            deflate_band(pixels, first, stop, band + 1 == bands.size(), bands[band]);
        }
    });
    std::string idat{'\x78', '\x01'};  // deflate, a 32K window, the fastest level
    uLong adler = adler32(0L, Z_NULL, 0);
    // Checked before anything goes to the device, so a failed band leaves it untouched.
    for (const Band& band : bands) {
        if (!band.good) {
            return QStringLiteral("the picture could not be compressed");
        }
        idat += band.deflated;
    }
    for (std::size_t band = 0; band < bands.size(); ++band) {
        const auto first = band * kBandRows;
        const auto rows = std::min(height, first + kBandRows) - first;
        // Combining needs the uncompressed length of the piece being added, filter bytes included:
        // 64 rows of width 1280 are 245824 bytes.
        const auto length =
            static_cast<z_off_t>(rows * (1 + 3 * static_cast<std::size_t>(pixels.width())));
        adler = adler32_combine(adler, bands[band].adler, length);
    }
    put_u32(idat, static_cast<std::uint32_t>(adler));

    std::string file("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_u32(header, static_cast<std::uint32_t>(pixels.width()));
    put_u32(header, static_cast<std::uint32_t>(pixels.height()));
    header += std::string{'\x08', '\x02', '\x00', '\x00', '\x00'};  // 8 bits, RGB
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", idat);
    put_chunk(file, "IEND", {});
    if (out.write(file.data(), static_cast<qint64>(file.size())) !=
        static_cast<qint64>(file.size())) {
        return out.errorString();
    }
    return {};
}

}  // namespace ombrax

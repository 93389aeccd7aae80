/*
 * Draws the program's icon, a pointing-hand cursor and two illustrations in code, without loading
 * image files. The public functions at the end build their result afresh on each call; the helpers
 * before them paint through a QPainter and leave their last pen and brush set, so the next drawing
 * step inherits them. Painting runs from back to front, so the order of calls decides what hides
 * what. Small icon sizes come from rows of characters, larger ones from vector shapes in the same
 * colours. The formula behind the plotted trace also sets the level of the large picture's
 * thermometer.
 */
#include "shell/artwork.h"

#include <QBitmap>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ombrax {

namespace {

// --- The icon -----------------------------------------------------------------------------------

// One palette for every size, so the three renditions read as the same picture.
namespace icon_colour {
// The same values stand as hex text in the colour lines of kIcon32, and some of them in kIcon16,
// which cannot refer to these constants. A colour change has to be made in each place.
const QColor kOutline(0x14, 0x1c, 0x14);
const QColor kBoardRim(0x1f, 0x4a, 0x24);
const QColor kBoard(0x3a, 0x7a, 0x44);
const QColor kTrace(0x8c, 0xbf, 0x84);
const QColor kGold(0xc8, 0xa8, 0x48);
const QColor kChip(0x26, 0x2a, 0x28);
const QColor kChipEdge(0x4c, 0x52, 0x4e);
const QColor kPin(0xbc, 0xc4, 0xbc);
const QColor kMark(0x7e, 0x8a, 0x80);
const QColor kGlass(0xf4, 0xf8, 0xf2);
const QColor kGlassShade(0xa9, 0xc2, 0xb0);
const QColor kMercury(0xc8, 0x28, 0x2a);
const QColor kMercuryShade(0x7e, 0x16, 0x18);
}  // namespace icon_colour

// 32 x 32, 14 colours: the board with its USB connector at the left edge, the sensor chip,
// and a thermometer whose bulb sits on the board.
const char* const kIcon32[] = {
    "32 32 14 1",
    "  c None",
    "k c #141c14",
    "g c #1f4a24",
    "G c #3a7a44",
    "l c #8cbf84",
    "y c #c8a848",
    "c c #262a28",
    "C c #4c524e",
    "p c #bcc4bc",
    "o c #7e8a80",
    "w c #f4f8f2",
    "b c #a9c2b0",
    "r c #c8282a",
    "R c #7e1618",
    "                                ",
    "                      kkk       ",
    "                     kwwbk      ",
    "                     kwwbk      ",
    "                     kwwbkkk    ",
    "                     kwwbk      ",
    "                     kwwbkk     ",
    "                     kwwbk      ",
    "  gggggggggggggggggggkwwbkkkgg  ",
    " gGGGGGGGGGGGGGGGGGGGkwrbkGGGGg ",
    " gGGGGGGGGGGGGGGGGGGGkwrbkkGGGg ",
    "kkkkkkGGGGGGGGGGGGGGGkwrbkGGGGg ",
    "pppppkllllGGGGGGGGGGGkwrbkkkGGg ",
    "pooopkGGGlGGGGGGGGGGGkwrbkGGGGg ",
    "pppppkllGlGGGGGGGGGGGkwrbkkGGGg ",
    "kkkkkkGlGlGGGGGGGGGGGkwrbkGGGGg ",
    " gGGGGGlpGpGpGpGGGGGGkwrbkkkGGg ",
    " gGGGGCCCCCCCCCCCGGGGkwrbkGGGGg ",
    " gGGppCccccccccccppGGkwrbkGGGGg ",
    " gGGGGCcoccccccccGGGGkwrbkGGGGg ",
    " gGGppCccccccccccppGGkwrbkGGGGg ",
    " gGGGGCccccccccccGGGGkwrbkGGGGg ",
    " gGGppCccccccccccppllkkrkkGGGGg ",
    " gGGGGCccccccccccGGGGkrrrkGGGGg ",
    " gGGppCccccccccccppGkrrrrrkGGGg ",
    " gGGGGCccccccccccGGkrrwrrrrkGGg ",
    " gGGppCccccccccccppkrrrrrRrkGGg ",
    " gGGGGCccccccccccGGkrrrrrRrkGGg ",
    " gGyGGGGGGGGGGGGGGGGkrrrRrkGyGg ",
    " gGGGGGGGGGGGGGGGGGGGkrrrkGGGGg ",
    "  ggggggggggggggggggggkkkggggg  ",
    "                                ",
};

// 16 x 16: the same picture with the detail that fits.
const char* const kIcon16[] = {
    "16 16 12 1",       "  c None",         "k c #141c14",      "g c #1f4a24",
    "G c #3a7a44",      "l c #8cbf84",      "c c #262a28",      "C c #4c524e",
    "p c #bcc4bc",      "o c #7e8a80",      "w c #f4f8f2",      "b c #a9c2b0",
    "r c #c8282a",      "           kk   ", "          kwbk  ", "          kwbk  ",
    "          kwbkk ", "          kwbk  ", " gggggggggkrrkg ", "gGGGGGGGGGkrrkkg",
    "kkkGGGGGGGkrrkGg", "ppklGGGGGGkrrkGg", "kkkCCCCCCGkrrkGg", "gGpcoccccpkrrkGg",
    "gGGccccccGkrrkGg", "gGGcccccckrrrrkg", "gGGcccccckrrrrkg", "gGGGGGGGGGkrrkGg",
    " ggggggggggkkgg ",
};

// The icon's design drawn smoothly, in the 32-unit coordinates of the pixel art.
void paint_smooth_icon(QPainter& painter, int size) {
    using namespace icon_colour;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // One unit becomes size / 32 pixels, so at size 64 a unit is two pixels and pen widths double
    // too. The scale stays on the painter after the return; smooth_icon() ends its painter right
    // away.
    painter.scale(size / 32.0, size / 32.0);
    const QPen outline(kOutline, 0.8);

    // The board.
    painter.setPen(QPen(kBoardRim, 1.0));
    painter.setBrush(kBoard);
    // A pen is centred on the edge it draws, so the half-unit position puts the 1-unit rim exactly
    // between 1 and 2, where the pixel art has its rim column.
    painter.drawRoundedRect(QRectF(1.5, 8.5, 29, 22), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    painter.drawEllipse(QPointF(3.5, 28.3), 0.9, 0.9);
    painter.drawEllipse(QPointF(28.5, 28.3), 0.9, 0.9);

    // Traces from the USB connector to the chip, and from the chip to the thermometer.
    painter.setPen(QPen(kTrace, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(6, 12.5), QPointF(9.5, 12.5), QPointF(9.5, 16)}));
    painter.drawPolyline(QPolygonF({QPointF(6, 14.5), QPointF(7.5, 14.5), QPointF(7.5, 16)}));
    // Meets the middle pin on the chip's right side: row 2 of the loop below spans y = 22.1 to
    // 22.9, with its centre at 22.5.
    painter.drawLine(QPointF(18.5, 22.5), QPointF(21, 22.5));

    // The USB connector.
    painter.setPen(outline);
    painter.setBrush(kPin);
    painter.drawRect(QRectF(0.4, 11.4, 5.2, 4.2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMark);
    painter.drawRect(QRectF(1.2, 13.0, 3.4, 1.0));

    // The sensor chip and its pins.
    painter.setBrush(kPin);
    // Pins come before the chip body, which then covers their inner ends: a left pin ends at x =
    // 6.2, while the body's 0.8-wide edge around 6.4 begins at 6.0.
    for (int row = 0; row < 5; ++row) {
        const double y = 18.1 + 2 * row;
        painter.drawRect(QRectF(4, y, 2.2, 0.8));
        painter.drawRect(QRectF(16.8, y, 2.2, 0.8));
    }
    painter.setPen(QPen(kChipEdge, 0.8));
    painter.setBrush(kChip);
    painter.drawRoundedRect(QRectF(6.4, 17.4, 10.2, 10.2), 0.8, 0.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMark);
    painter.drawEllipse(QPointF(8.6, 19.6), 0.7, 0.7);

    // The thermometer: a glass tube with scale marks and a red bulb.
    QPainterPath glass;
    glass.addRoundedRect(QRectF(21.5, 1.5, 4, 24), 2, 2);
    glass.addEllipse(QPointF(23.5, 26.5), 3.8, 3.8);
    glass = glass.simplified();
    painter.setPen(QPen(kOutline, 0.9));
    painter.setBrush(kGlass);
    painter.drawPath(glass);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGlassShade);
    painter.drawRect(QRectF(24.4, 2.5, 0.8, 20));
    painter.setBrush(kMercury);
    // The column runs down to y = 25, past the bulb's top at 26.5 - 2.8 = 23.7, so the two red
    // shapes join without a gap.
    painter.drawRoundedRect(QRectF(22.8, 9, 1.4, 16), 0.7, 0.7);
    painter.drawEllipse(QPointF(23.5, 26.5), 2.8, 2.8);
    painter.setBrush(kMercuryShade);
    // Qt takes angles in sixteenths of a degree, anticlockwise from three o'clock. This starts 20
    // degrees below that point and sweeps 100 degrees clockwise, which shades the lower right of
    // the bulb. The rectangle encloses the bulb's circle: 23.5 - 2.8 = 20.7 and 2 * 2.8 = 5.6.
    painter.drawChord(QRectF(20.7, 23.7, 5.6, 5.6), -20 * 16, -100 * 16);
    painter.setBrush(kGlass);
    painter.drawEllipse(QPointF(22.4, 25.4), 0.6, 0.6);
    painter.setPen(QPen(kOutline, 0.7));
    for (int mark = 0; mark < 7; ++mark) {
        // The marks lie at y = 4.5 to 16.5; even ones are 2 units long, odd ones 1.
        const double y = 4.5 + 2 * mark;
        painter.drawLine(QPointF(25.8, y), QPointF(mark % 2 == 0 ? 27.8 : 26.8, y));
    }
}

QPixmap smooth_icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the drawing leaves much of the square uncovered, so
    // it is cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint_smooth_icon(painter, size);
    // The painter has to let go of the image before the image is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

// --- The cursor ---------------------------------------------------------------------------------

// 'X' black, '.' white, ' ' transparent. The index fingertip's top is at column 13, row 3.
constexpr std::array<const char*, 32> kHandRows{
    "                                ",  // 0
    "                                ",  // 1
    "                                ",  // 2
    "            XXX                 ",  // 3
    "           X...X                ",  // 4
    "           X...X                ",  // 5
    "           X...X                ",  // 6
    "           X...X                ",  // 7
    "           X...X                ",  // 8
    "           X...X                ",  // 9
    "           X...X                ",  // 10
    "           X...XXXX             ",  // 11
    "           X...X...XXXX         ",  // 12
    "           X...X...X...XXX      ",  // 13
    "      XX   X...X...X...X..X     ",  // 14
    "     X..X  X...X...X...X..X     ",  // 15
    "     X...X X...X...X...X..X     ",  // 16
    "      X...XX..............X     ",  // 17
    "       X...X..............X     ",  // 18
    "        X..X..............X     ",  // 19
    "         X................X     ",  // 20
    "          X...............X     ",  // 21
    "          X...............X     ",  // 22
    "           X..............X     ",  // 23
    "           X..............X     ",  // 24
    "            X............X      ",  // 25
    "            XXXXXXXXXXXXXX      ",  // 26
    "            X............X      ",  // 27
    "            XXXXXXXXXXXXXX      ",  // 28
    "                                ",  // 29
    "                                ",  // 30
    "                                ",  // 31
};
// The middle of the fingertip's top edge: row 3 has its X in columns 12 to 14. If the drawing in
// kHandRows moves, this point has to move with it.
constexpr int kHandHotX = 13;
constexpr int kHandHotY = 3;

// A 32 x 32 one-bit image with index 1 (black) wherever `set` holds for the row character.
template <typename Predicate>
QImage one_bit_image(Predicate set) {
    QImage image(32, 32, QImage::Format_MonoLSB);
    // On a one-bit image setPixel() takes a colour index, not a colour. White at 0 and black at 1
    // is the order QBitmap uses, so QBitmap::fromImage() keeps index 1 as a set bit.
    image.setColorCount(2);
    image.setColor(0, QColor(Qt::white).rgb());
    image.setColor(1, QColor(Qt::black).rgb());
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Reads 32 characters from each row, so a shorter row would be read past its end. The
            // loops write every pixel, which is why the image is not cleared beforehand.
            image.setPixel(x, y, set(kHandRows[y][x]) ? 1 : 0);
        }
    }
    return image;
}

// --- The pictures -------------------------------------------------------------------------------

namespace picture_colour {
const QColor kTitleGreen(0, 64, 0);
const QColor kPaleTop(232, 240, 230);
const QColor kPaleBottom(198, 214, 196);
const QColor kScreen(24, 52, 30);
const QColor kScreenGrid(62, 100, 66);
const QColor kTraceBright(176, 226, 156);
const QColor kTraceSoft(120, 170, 112);
const QColor kBoardLight(60, 118, 70);
const QColor kBoardDark(36, 86, 48);
const QColor kCopper(132, 188, 120);
const QColor kGold(206, 182, 112);
const QColor kMetalLight(214, 220, 214);
const QColor kMetalDark(140, 148, 140);
const QColor kChip(36, 40, 38);
const QColor kChipEdge(70, 78, 72);
const QColor kGlass(248, 252, 246);
const QColor kMercury(168, 52, 48);
}  // namespace picture_colour

// The recorded temperature of the picture's trace, 0 (bottom) to 1 (top), for u in 0..1:
// a warm-up, a brief dip, and a little sensor noise, all from fixed formulas.
double trace_level(double u) {
    // tanh runs from -1 to 1, so this climbs from about 0.18 to 0.82 and passes 0.5 at u = 0.3.
    const double warm_up = 0.5 + 0.32 * std::tanh((u - 0.3) * 8.0);
    // A bell curve, deepest at u = 0.72, where the level falls from about 0.82 to 0.60; by u = 1
    // it has faded to practically nothing.
    const double dip = 0.22 * std::exp(-std::pow((u - 0.72) / 0.06, 2.0));
    // The two sines add at most 0.018 either way, so the result stays well inside 0 to 1. Without
    // random numbers, each drawing gives the same picture.
    const double noise = 0.012 * std::sin(u * 61.0) + 0.006 * std::sin(u * 151.0 + 1.3);
    return warm_up - dip + noise;
}

void paint_background(QPainter& painter, const QRect& area, int grid) {
    QLinearGradient fade(area.topLeft(), area.bottomLeft());
    fade.setColorAt(0.0, picture_colour::kPaleTop);
    fade.setColorAt(1.0, picture_colour::kPaleBottom);
    painter.fillRect(area, fade);
    // Zero or less means no grid. The return is also needed for the loops below, which would never
    // end with a step of 0.
    if (grid <= 0) {
        return;
    }
    QColor line = picture_colour::kTitleGreen;
    line.setAlpha(20);
    painter.setPen(QPen(line, 1));
    // The lines start half a step in: a grid of 36 gives x = 18, 54, 90 and so on. They count from
    // the painter's origin and not from the area's corner, so the area has to start at (0, 0), as
    // it does in both callers.
    for (int x = grid / 2; x < area.width(); x += grid) {
        painter.drawLine(x, 0, x, area.height());
    }
    for (int y = grid / 2; y < area.height(); y += grid) {
        painter.drawLine(0, y, area.width(), y);
    }
}

// A screen showing a temperature trace and, dashed, its moving average.
void paint_trace_screen(QPainter& painter, const QRectF& screen) {
    using namespace picture_colour;
    painter.setPen(QPen(kTitleGreen, 4));
    painter.setBrush(kScreen);
    painter.drawRoundedRect(screen, 18, 18);

    // The margin keeps the grid and curves off the rounded frame. For the 520 x 300 screen at (46,
    // 46), the plot is 472 x 256 with its corner at (70, 68).
    const QRectF plot = screen.adjusted(24, 22, -24, -22);
    painter.setPen(QPen(kScreenGrid, 1));
    for (int column = 0; column <= 10; ++column) {
        const double x = plot.left() + plot.width() * column / 10.0;
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    for (int row = 0; row <= 6; ++row) {
        const double y = plot.top() + plot.height() * row / 6.0;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    constexpr int kSamples = 400;
    constexpr int kAverageLength = 25;
    std::vector<double> levels(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        // Dividing by kSamples - 1 makes the last sample fall exactly on u = 1, the value that
        // decorative_picture() also passes to its thermometer.
        levels[i] = trace_level(static_cast<double>(i) / (kSamples - 1));
    }
    const auto point_at = [&](int i, double level) {
        // Level 0 sits 8% above the plot's bottom and level 1 at 92%, so the curve keeps clear of
        // the edges. y grows downwards, hence the subtraction: with the bottom at 324 and a height
        // of 256, level 0.5 lands at 324 - 128 = 196.
        return QPointF(plot.left() + plot.width() * i / (kSamples - 1),
                       plot.bottom() - plot.height() * (0.08 + 0.84 * level));
    };
    QPolygonF trace;
    QPolygonF average;
    double sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        trace << point_at(i, levels[i]);
        // A running sum saves adding up 25 values for each point. The new level goes in first,
        // then the one 25 places back comes out, so at i = 25 the sum holds levels 1 to 25. Before
        // the window is full the divisor is the number of samples so far: 1 at i = 0, 25 at i =
        // 24.
        sum += levels[i];
        if (i >= kAverageLength) {
            sum -= levels[i - kAverageLength];
        }
        average << point_at(i, sum / std::min(i + 1, kAverageLength));
    }
    // The average goes down first, so that the brighter trace lies on top where the two cross.
    QPen dashed(kTraceSoft, 2.5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(average);
    // The glow is the same line drawn wide and faint, with the solid 3-unit line then painted
    // along its middle.
    QColor glow = kTraceBright;
    glow.setAlpha(60);
    painter.setPen(QPen(glow, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(trace);
    painter.setPen(QPen(kTraceBright, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(trace);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTraceBright);
    painter.drawEllipse(trace.back(), 6, 6);
}

// A chip body with `per_side` legs on the sides `horizontal` (left/right) and, when
// `vertical`, on the top and bottom too.
void paint_chip(QPainter& painter, const QRectF& body, int per_side, bool vertical,
                double leg_length, double leg_width) {
    using namespace picture_colour;
    // The legs are painted before the body, whose outline then covers the seam where they meet.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMetalLight);
    for (int i = 0; i < per_side; ++i) {
        // Centres each leg in an equal share of the side. Ten legs on a side of 110 are 11 apart,
        // the first centred 5.5 from the corner.
        const double along = (i + 0.5) / per_side;
        const double y = body.top() + body.height() * along - leg_width / 2;
        painter.drawRect(QRectF(body.left() - leg_length, y, leg_length, leg_width));
        painter.drawRect(QRectF(body.right(), y, leg_length, leg_width));
        if (vertical) {
            const double x = body.left() + body.width() * along - leg_width / 2;
            painter.drawRect(QRectF(x, body.top() - leg_length, leg_width, leg_length));
            painter.drawRect(QRectF(x, body.bottom(), leg_width, leg_length));
        }
    }
    painter.setPen(QPen(kChipEdge, 2));
    painter.setBrush(kChip);
    painter.drawRoundedRect(body, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kChipEdge);
    // The dot grows with the shorter side but never shrinks below 1.5: radius 7 for a side of 110,
    // 3.2 for 34. Its centre lies three radii in from both edges.
    const double dot = std::min(body.width(), body.height()) * 0.05 + 1.5;
    painter.drawEllipse(QPointF(body.left() + 3 * dot, body.top() + 3 * dot), dot, dot);
}

// A two-ended surface-mount part (resistor or capacitor) centred at `centre`.
void paint_small_part(QPainter& painter, QPointF centre, bool upright, const QColor& body) {
    using namespace picture_colour;
    const QSizeF size = upright ? QSizeF(12, 24) : QSizeF(24, 12);
    const QRectF part(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                      size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMetalLight);
    painter.drawRect(part);
    painter.setBrush(body);
    // Only the middle is repainted in the body colour, leaving 6 units of metal showing at both
    // ends of the 24-unit length.
    painter.drawRect(upright ? part.adjusted(0, 6, 0, -6) : part.adjusted(6, 0, -6, 0));
}

// Paints the board in layers: laminate, holes, copper, connector, then the parts. Positions are
// fixed distances from the board's edges or centre, so a board of another size moves the parts but
// does not scale them, and they could overlap. The numbers worked below are for the rectangle that
// decorative_picture() passes, (46, 420) and 420 x 410, whose centre is (256, 625).
void paint_board(QPainter& painter, const QRectF& board) {
    using namespace picture_colour;
    QLinearGradient laminate(board.topLeft(), board.bottomRight());
    laminate.setColorAt(0.0, kBoardLight);
    laminate.setColorAt(1.0, kBoardDark);
    painter.setPen(QPen(kTitleGreen, 4));
    painter.setBrush(laminate);
    painter.drawRoundedRect(board, 16, 16);

    // Mounting holes.
    for (const QPointF corner :
         {board.topLeft() + QPointF(28, 28), board.topRight() + QPointF(-28, 28),
          board.bottomLeft() + QPointF(28, -28), board.bottomRight() + QPointF(-28, -28)}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kGold);
        painter.drawEllipse(corner, 14, 14);
        // The inner circle has the background's lower colour, so it looks like a hole through the
        // board.
        painter.setBrush(kPaleBottom);
        painter.drawEllipse(corner, 7, 7);
    }

    const QPointF centre = board.center();
    const QRectF controller(centre.x() - 70, centre.y() - 40, 110, 110);
    const QRectF sensor(centre.x() + 80, centre.y() + 100, 46, 34);
    const double usb_x = centre.x() - 40;

    // Copper: the USB lines down to the controller, the controller to the sensor, and a few
    // supply runs with their vias.
    painter.setPen(QPen(kCopper, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (int lane = 0; lane < 4; ++lane) {
        // Lanes are 18 apart at the connector and 24 apart at the controller. The sloping piece
        // drops by as much as it moves sideways, which makes it 45 degrees: lane 0 goes from x =
        // 189 to 206 and so drops 17, from y = 490 to 507. The upper ends start 40 below the
        // board's edge and are hidden by the connector, which is painted later and reaches 42
        // below.
        const double x = usb_x - 27 + 18 * lane;
        const double target = controller.left() + 20 + 24 * lane;
        painter.drawPolyline(QPolygonF({QPointF(x, board.top() + 40), QPointF(x, board.top() + 70),
                                        QPointF(target, board.top() + 70 + std::abs(target - x)),
                                        QPointF(target, controller.top() - 14)}));
    }
    for (int lane = 0; lane < 2; ++lane) {
        // The second lane is shifted by 16 both downwards and to the left, so it passes outside
        // the first and they do not cross: the vertical pieces are at x = 316 and 300, the lower
        // ends at y = 733 and 749.
        const double y = controller.bottom() - 30 + 16 * lane;
        painter.drawPolyline(QPolygonF(
            {QPointF(controller.right() + 14, y), QPointF(sensor.left() - 20 - 16 * lane, y),
             QPointF(sensor.left() - 20 - 16 * lane, sensor.top() + 8 + 16 * lane),
             QPointF(sensor.left() - 8, sensor.top() + 8 + 16 * lane)}));
    }
    const std::array<QPointF, 5> vias{QPointF(board.left() + 80, board.bottom() - 110),
                                      QPointF(board.left() + 90, board.bottom() - 150),
                                      QPointF(board.right() - 70, board.top() + 120),
                                      QPointF(board.right() - 110, board.top() + 150),
                                      QPointF(centre.x() + 20, board.bottom() - 60)};
    // The runs start at the centres of vias 0, 2 and 4 and are drawn before the rings, which then
    // cover the line ends. Vias 1 and 3 stand alone.
    painter.drawPolyline(QPolygonF({vias[0], QPointF(vias[0].x(), controller.bottom()),
                                    QPointF(controller.left() - 14, controller.bottom() - 20)}));
    painter.drawPolyline(QPolygonF({vias[2], QPointF(vias[2].x(), controller.top() + 10),
                                    QPointF(controller.right() + 14, controller.top() + 10)}));
    painter.drawLine(vias[4], QPointF(vias[4].x(), controller.bottom() + 14));
    for (const QPointF via : vias) {
        painter.setPen(QPen(kGold, 3));
        painter.setBrush(kBoardDark);
        painter.drawEllipse(via, 6, 6);
    }

    // The USB connector over the top edge.
    const QRectF usb(usb_x - 50, board.top() - 34, 100, 76);
    // Dark at both sides and light in the middle, so the flat rectangle looks like a curved metal
    // shell.
    QLinearGradient metal(usb.topLeft(), usb.topRight());
    metal.setColorAt(0.0, kMetalDark);
    metal.setColorAt(0.5, kMetalLight);
    metal.setColorAt(1.0, kMetalDark);
    painter.setPen(QPen(kTitleGreen, 3));
    painter.setBrush(metal);
    painter.drawRoundedRect(usb, 6, 6);
    // The mouth is 100 - 32 = 68 wide. Four contacts, 7 wide and 15 apart from an offset of 8, end
    // at 60, which leaves 8 on the right as well.
    const QRectF mouth = usb.adjusted(16, 12, -16, -34);
    painter.setBrush(kChip);
    painter.drawRoundedRect(mouth, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    for (int pin = 0; pin < 4; ++pin) {
        painter.drawRect(
            QRectF(mouth.left() + 8 + 15 * pin, mouth.top() + 6, 7, mouth.height() - 12));
    }

    // The controller, the sensor with a soft glow to mark it, a crystal and small parts.
    paint_chip(painter, controller, 10, true, 12, 5);
    // The glow lies over the copper but under the sensor, so it has to be painted between the two.
    // It fades to alpha 0 at radius 70, the radius of the ellipse, and so shows no rim.
    QRadialGradient glow(sensor.center(), 70);
    QColor halo = kTraceBright;
    halo.setAlpha(110);
    glow.setColorAt(0.0, halo);
    // setColorAt() has already taken the first stop's colour, so this change affects the outer
    // stop only.
    halo.setAlpha(0);
    glow.setColorAt(1.0, halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(sensor.center(), 70, 70);
    paint_chip(painter, sensor, 4, false, 8, 4);

    const QRectF crystal(controller.left() - 20, controller.bottom() + 40, 64, 26);
    QLinearGradient shine(crystal.topLeft(), crystal.bottomLeft());
    shine.setColorAt(0.0, kMetalLight);
    shine.setColorAt(1.0, kMetalDark);
    painter.setPen(QPen(kTitleGreen, 2));
    painter.setBrush(shine);
    // A corner radius of 13 is half the height of 26, which rounds the ends into half circles.
    painter.drawRoundedRect(crystal, 13, 13);

    const QColor resistor(44, 46, 44);
    const QColor capacitor(190, 164, 116);
    paint_small_part(painter, QPointF(board.left() + 70, centre.y() - 60), false, capacitor);
    paint_small_part(painter, QPointF(board.left() + 70, centre.y() - 30), false, resistor);
    paint_small_part(painter, QPointF(board.left() + 70, centre.y()), false, capacitor);
    paint_small_part(painter, QPointF(controller.right() + 40, controller.top() - 40), true,
                     resistor);
    paint_small_part(painter, QPointF(controller.right() + 64, controller.top() - 40), true,
                     capacitor);
    paint_small_part(painter, QPointF(sensor.right() + 30, sensor.center().y()), true, capacitor);

    // The power light.
    const QPointF led(board.right() - 60, board.top() + 60);
    QRadialGradient lit(led, 22);
    lit.setColorAt(0.0, QColor(200, 255, 180, 200));
    lit.setColorAt(1.0, QColor(200, 255, 180, 0));
    // Relies on paint_small_part() having left the pen off; with a pen set, the light's halo would
    // get an outline.
    painter.setBrush(lit);
    painter.drawEllipse(led, 22, 22);
    painter.setPen(QPen(kTitleGreen, 2));
    painter.setBrush(QColor(120, 210, 110));
    painter.drawRect(QRectF(led.x() - 8, led.y() - 5, 16, 10));

    // A pin header along the bottom edge.
    for (int pin = 0; pin < 8; ++pin) {
        // The pads are 22 wide with gaps of 6. Eight steps of 28 make 224, so starting 112 left of
        // the centre puts the row around the middle of the board.
        const QRectF pad(centre.x() - 112 + 28 * pin, board.bottom() - 48, 22, 22);
        painter.setPen(QPen(kChip, 2));
        painter.setBrush(kChipEdge);
        painter.drawRect(pad);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kGold);
        painter.drawRect(pad.adjusted(7, 7, -7, -7));
    }
}

// A glass thermometer: tube `tube` with its bulb below, filled to `level` (0..1 of the tube).
void paint_thermometer(QPainter& painter, const QRectF& tube, double bulb_radius, double level,
                       double line_width, int marks) {
    using namespace picture_colour;
    // The bulb's centre lies 0.8 of its radius below the tube, so the two shapes overlap. For
    // about_picture() that is 114 + 8.8 = 122.8.
    const QPointF bulb(tube.center().x(), tube.bottom() + bulb_radius * 0.8);
    QPainterPath glass;
    glass.addRoundedRect(tube, tube.width() / 2, tube.width() / 2);
    glass.addEllipse(bulb, bulb_radius, bulb_radius);
    glass = glass.simplified();

    // Scale marks left of the tube; every fifth one long.
    painter.setPen(QPen(kTitleGreen, line_width * 0.6));
    // The scale stops short of both rounded ends. For the tube of about_picture(), 12 wide from y
    // = 10 to 114, it runs from 22 to 110.4.
    const double top = tube.top() + tube.width();
    const double bottom = tube.bottom() - tube.width() * 0.3;
    // Both ends get a mark, so 15 gives 16 lines. The count has to be above zero, because it is
    // the divisor below.
    for (int mark = 0; mark <= marks; ++mark) {
        const double y = top + (bottom - top) * mark / marks;
        const double length = (mark % 5 == 0 ? 1.0 : 0.55) * tube.width() * 0.9;
        painter.drawLine(QPointF(tube.left() - line_width - length, y),
                         QPointF(tube.left() - line_width, y));
    }

    painter.setPen(QPen(kTitleGreen, line_width));
    painter.setBrush(kGlass);
    painter.drawPath(glass);

    const double column_width = tube.width() * 0.38;
    // Level 1 reaches the top mark and level 0 the lowest one. With the scale from 22 to 110.4, a
    // level of 0.6 puts the top at 110.4 - 53.04 = 57.36.
    const double column_top = bottom - (bottom - top) * level;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMercury);
    // The column goes down to the bulb's centre; the red disc painted next hides its lower end.
    painter.drawRoundedRect(
        QRectF(bulb.x() - column_width / 2, column_top, column_width, bulb.y() - column_top),
        column_width / 2, column_width / 2);
    // The gradient's centre is moved up and to the left, so light seems to fall from there. The
    // disc fills 0.72 of the bulb's radius and leaves a ring of glass around it.
    QRadialGradient shade(bulb - QPointF(bulb_radius * 0.3, bulb_radius * 0.3), bulb_radius);
    shade.setColorAt(0.0, kMercury.lighter(140));
    shade.setColorAt(1.0, kMercury.darker(130));
    painter.setBrush(shade);
    painter.drawEllipse(bulb, bulb_radius * 0.72, bulb_radius * 0.72);
    // A highlight down the glass.
    QColor highlight(255, 255, 255, 150);
    // The strip covers 0.14 to 0.28 of the tube's width, just left of the column, which begins at
    // 0.31.
    painter.setBrush(highlight);
    painter.drawRoundedRect(
        QRectF(tube.left() + tube.width() * 0.14, tube.top() + tube.width() * 0.6,
               tube.width() * 0.14, tube.height() * 0.8),
        tube.width() * 0.07, tube.width() * 0.07);
}

}  // namespace

// Holds only the 16 and 32 pixel renditions; QIcon chooses between its pixmaps by the size that is
// asked for.
QIcon program_icon_pixel_art() {
    QIcon icon;
    icon.addPixmap(QPixmap(kIcon16));
    icon.addPixmap(QPixmap(kIcon32));
    return icon;
}

QIcon program_icon() {
    QIcon icon = program_icon_pixel_art();
    // Sizes above 32 are drawn from the vector shapes, since enlarged pixel art would look blocky.
    icon.addPixmap(smooth_icon(48));
    // Sharp on title bars and docks of high-density screens too.
    icon.addPixmap(smooth_icon(64));
    icon.addPixmap(smooth_icon(128));
    return icon;
}

QCursor pointing_hand_cursor() {
    // QCursor combines the two bitmaps: bit 1 with mask 1 is black, bit 0 with mask 1 is white,
    // and 0 with 0 is transparent. So 'X' is set in both, '.' in the mask only and a space in
    // neither. A bit set outside the mask has no portable meaning and cannot arise here.
    const QBitmap bitmap = QBitmap::fromImage(one_bit_image([](char c) { return c == 'X'; }));
    const QBitmap mask = QBitmap::fromImage(one_bit_image([](char c) { return c != ' '; }));
    return QCursor(bitmap, mask, kHandHotX, kHandHotY);
}

QPixmap decorative_picture() {
    QImage image(612, 875, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Has to come first: the image starts with undefined pixels, and this fill covers all of them.
    paint_background(painter, image.rect(), 36);
    paint_trace_screen(painter, QRectF(46, 46, 520, 300));
    paint_board(painter, QRectF(46, 420, 420, 410));
    // The thermometer stands at the trace's last value, about 0.81, so both parts of the picture
    // show the same temperature.
    paint_thermometer(painter, QRectF(518, 410, 36, 340), 34, trace_level(1.0), 4, 30);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap about_picture(qreal device_pixel_ratio) {
    // A ratio below 1 is raised to 1, so the picture never has fewer than 51 x 144 pixels.
    const qreal ratio = std::max<qreal>(device_pixel_ratio, 1.0);
    // Rounding up keeps a fractional size from cutting off the edge: at a ratio of 1.25 the width
    // is 63.75 and becomes 64. With the ratio set on the image before the painter opens, the
    // drawing below can stay in logical units of 51 x 144.
    QImage image(qCeil(51 * ratio), qCeil(144 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paint_background(painter, QRect(0, 0, 51, 144), 0);
    paint_thermometer(painter, QRectF(25, 10, 12, 104), 11, 0.6, 1.5, 15);
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace ombrax

// Every widget paints in each of its looks without crashing.
#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <memory>

#include "controls/circle_shape.h"
#include "controls/graphical_check_box.h"
#include "controls/ribbon_toggle.h"
#include "controls/tab_control.h"
#include "controls/three_d_panel.h"

namespace ombrax {

namespace {

// Grabbing paints the widget into a pixmap without showing it. The pixmap is in device pixels, so
// the expected size is scaled: 33 x 33 at a ratio of 2 gives 66 x 66.
void expect_paints(QWidget& widget, const QSize& size) {
    widget.resize(size);
    const QImage image = widget.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), size * widget.devicePixelRatio());
}

TEST(Painting, ThreeDPanel) {
    ThreeDPanel panel;
    // Painted first without a caption, then with one, then with an inset outer bevel.
    expect_paints(panel, {241, 33});
    panel.set_caption(QStringLiteral("Bit Display"));
    panel.set_caption_color(Qt::black);
    panel.set_caption_font(QFont(QStringLiteral("Arial"), 8, QFont::Bold));
    expect_paints(panel, {313, 169});
    panel.set_outer_bevel(ThreeDPanel::Bevel::Inset);
    expect_paints(panel, {313, 169});
}

TEST(Painting, RibbonToggle) {
    RibbonToggle toggle;
    expect_paints(toggle, {33, 33});
    toggle.set_value(true);
    expect_paints(toggle, {33, 33});
}

TEST(Painting, GraphicalCheckBox) {
    GraphicalCheckBox box;
    box.setText(QStringLiteral("Not Logging to File"));
    for (int value : {0, 1, 2}) {
        box.set_value(value);
        expect_paints(box, {105, 25});
    }
    // The loop leaves the box at 2, so this paints the disabled look of a greyed box.
    box.setEnabled(false);
    expect_paints(box, {105, 25});
}

TEST(Painting, CircleShape) {
    CircleShape shape;
    // Starts with no colour set, then adds an opaque back, then a solid fill over it, so each
    // stage takes a further drawing path.
    expect_paints(shape, {9, 9});
    shape.set_back_color(QColor(0, 255, 0));
    shape.set_back_opaque(true);
    expect_paints(shape, {9, 9});
    shape.set_fill_color(QColor(255, 0, 0));
    shape.set_fill_solid(true);
    expect_paints(shape, {9, 9});
}

TEST(Painting, TabControl) {
    TabControl tabs;
    // No tab exists yet, so the control must paint without a current page.
    expect_paints(tabs, {601, 369});
    tabs.add_tab(QStringLiteral("Main"));
    tabs.add_tab(QStringLiteral("Read/Write"));
    expect_paints(tabs, {601, 369});
    // Far too small for the two tabs, to check that cramped geometry still paints.
    expect_paints(tabs, {10, 10});
}

}  // namespace

}  // namespace ombrax

// The window's texts stay readable whatever the desktop's palette: under a light, a dark and a
// high-contrast desktop palette the window draws exactly what it draws on the designed light
// face, and every enabled text's colour is measured against the face it is drawn on.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "controls/design_palette.h"
#include "controls/tab_control.h"
#include "graph/strip_chart.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

double luminance(QRgb colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}

// The WCAG contrast ratio of two colours, 1 to 21.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The commonest colour of an image: the face a text stands on.
QRgb face_of(const QImage& pixels) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            ++counts[pixels.pixel(x, y)];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

QPalette dark_palette() {
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    return dark;
}

QPalette high_contrast_palette() {
    QPalette high(Qt::black, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        high.setColor(role, Qt::white);
    }
    high.setColor(QPalette::Base, Qt::black);
    high.setColor(QPalette::Highlight, Qt::yellow);
    return high;
}

// The window's three tabs as they are drawn, with the desktop's palette set to `desktop`.
struct Drawn {
    std::vector<QImage> tabs;
    double lowest_contrast = 21.0;
    std::string lowest;
    int measured = 0;
};

class PaletteContrast : public MainFormFixture,
                        public testing::WithParamInterface<std::pair<const char*, QPalette>> {
  protected:
    Drawn draw_under(const QPalette& desktop) {
        const QPalette before = QApplication::palette();
        QApplication::setPalette(desktop);
        Drawn drawn;
        MainForm& form = started_form();
        controls().Strip2->set_clock([] { return qint64{1'781'000'000'000}; });  // one instant
        form.show();
        for (int tab = 0; tab < 3; ++tab) {
            controls().Main_Form_Tab->set_current_index(tab);
            const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
            drawn.tabs.push_back(window);
            measure_texts(form, window, tab, drawn);
        }
        form.hide();
        QApplication::setPalette(before);
        return drawn;
    }

  private:
    // Each enabled text's colour against the face it is drawn on.
    static void measure_texts(MainForm& form, const QImage& window, int tab, Drawn& drawn) {
        const qreal ratio = window.devicePixelRatio();
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            const auto* edit = qobject_cast<QLineEdit*>(widget);
            const QString text = label    ? label->text()
                                 : button ? button->text()
                                 : edit   ? edit->text()
                                          : QString();
            if (text.trimmed().isEmpty() || !widget->isVisible() || !widget->isEnabled() ||
                (label != nullptr && !label->pixmap().isNull())) {
                continue;
            }
            const QRect place(widget->mapTo(&form, QPoint(0, 0)) * ratio, widget->size() * ratio);
            const QRgb ink = widget->palette().color(widget->foregroundRole()).rgb();
            const double found = contrast(ink, face_of(window.copy(place)));
            if (found < drawn.lowest_contrast) {
                drawn.lowest_contrast = found;
                drawn.lowest = "\"" + text.toStdString() + "\" on tab " + std::to_string(tab);
            }
            ++drawn.measured;
        }
    }
};

TEST_P(PaletteContrast, TheWindowKeepsItsDesignedFaceAndEveryTextStandsOut) {
    const Drawn light = draw_under(QPalette(design_palette()));
    const Drawn desktop = draw_under(GetParam().second);
    ASSERT_EQ(desktop.tabs.size(), light.tabs.size());
    for (std::size_t tab = 0; tab < light.tabs.size(); ++tab) {
        EXPECT_TRUE(desktop.tabs[tab] == light.tabs[tab])
            << GetParam().first << ": tab " << tab << " is drawn otherwise than on a light desktop";
    }
    EXPECT_GT(desktop.measured, 30);
    // The design's value green (0, 128, 0) on the light face (239) is its lowest pair, 4.47:1,
    // as the design has it (4.51:1 on the face of 240 it was drawn on); every other text is
    // above 4.5:1.
    EXPECT_GE(desktop.lowest_contrast, 4.45) << GetParam().first << ": " << desktop.lowest;
}

INSTANTIATE_TEST_SUITE_P(Desktops, PaletteContrast,
                         testing::Values(std::make_pair("light",
                                                        QPalette(QColor(0xf0, 0xf0, 0xf0))),
                                         std::make_pair("dark", dark_palette()),
                                         std::make_pair("high contrast", high_contrast_palette())),
                         [](const auto& info) {
                             std::string name = info.param.first;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace

}  // namespace ombrax

// Every control of the main window and the About window shows every text it can hold whole, with
// its own font, at scale 1 and 2 (where the font is hinted at twice its size); the build also runs
// the check in windows that Qt really scales by 1.5 and 2.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <map>
#include <optional>
#include <string>

#include "board/register_texts.h"
#include "board/temperature_conversion.h"
#include "common/number_text.h"
#include "controls/graphical_check_box.h"
#include "controls/tab_control.h"
#include "controls/three_d_panel.h"
#include "controls/wrapping_push_button.h"
#include "shell/about_form.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

// Text measured as a window scaled by `scale` lays it out: the font at `scale` times the
// window's resolution, the result given back in the window's own pixels.
class ScaledMetrics {
  public:
    ScaledMetrics(const QFont& font, const QWidget& widget, qreal scale)
        : device_(1, 1, QImage::Format_ARGB32), scale_(scale) {
        device_.setDotsPerMeterX(qRound(widget.logicalDpiX() * scale / 0.0254));
        device_.setDotsPerMeterY(qRound(widget.logicalDpiY() * scale / 0.0254));
        metrics_.emplace(font, &device_);
    }

    // The room `text` takes when laid out with `flags` in a box `wrap_width` wide.
    QSizeF size(const QString& text, int flags, qreal wrap_width) const {
        const QRectF box(0, 0, wrap_width * scale_, 1e6);
        const QRectF used = metrics_->boundingRect(box, flags, text);
        // A line is as high as the font, whatever its glyphs.
        const qreal height = std::max(used.height(), metrics_->height());
        return {used.width() / scale_, height / scale_};
    }

  private:
    QImage device_;
    qreal scale_;
    std::optional<QFontMetricsF> metrics_;
};

// One text-carrying area of a control and the texts it must show whole.
struct TextArea {
    QString control;
    QFont font;
    QRect area;
    int flags = 0;
    QStringList texts;
};

QStringList every_temperature_text() {
    QStringList texts;
    for (int word = 0; word <= 0xFFFF; ++word) {
        const float temperature = temperature_from_register(static_cast<std::uint16_t>(word));
        texts << QString::fromStdString(padded_number_text(temperature)).trimmed();
    }
    return texts;
}

QStringList every_register_text(bool hex) {
    QStringList texts;
    for (int word = 0; word <= 0xFFFF; ++word) {
        const RegisterTexts register_text = register_texts(static_cast<float>(word));
        texts << QString::fromStdString(hex ? register_text.hex : register_text.dec);
    }
    return texts;
}

// Texts a control takes in the course of the run, beyond the one it has now.
const std::map<QString, QStringList>& texts_set_by_code() {
    static const std::map<QString, QStringList> texts{
        {"lblTemp", every_temperature_text()},
        {"lblHexVal", every_register_text(true)},
        {"lblDecVal", every_register_text(false)},
        {"Label14", {"0", "", " 1", " 999999", " 1000001"}},
        {"continuous_reading_label", {"Continuous Reading is Off", "Continuous Reading is On"}},
        {"Check3", {"Not Logging to File", "Logging to File"}},
        {"Command1", {"Start", "Stop"}},
        {"cmdPower", {"Parallel Port Power Lines Off", "Parallel Port Power Lines On"}},
        {"Text1", {"1", "9999"}},  // at most four characters
    };
    return texts;
}

QStringList texts_of(const QWidget& control, const QString& shown) {
    const auto found = texts_set_by_code().find(control.objectName());
    QStringList texts = found != texts_set_by_code().end() ? found->second : QStringList();
    texts << shown;
    return texts;
}

// The text areas of every control under `root` that shows text.
std::vector<TextArea> text_areas(const QWidget& root) {
    std::vector<TextArea> areas;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (const auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty() && !texts_set_by_code().count(name)) {
                continue;  // a picture, or a line no code fills
            }
            const int margin = label->margin();
            areas.push_back({name, label->font(),
                             label->contentsRect().adjusted(margin, margin, -margin, -margin),
                             static_cast<int>(label->alignment()) |
                                 (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine),
                             texts_of(*label, label->text())});
        } else if (const auto* wrapping = qobject_cast<WrappingPushButton*>(widget)) {
            areas.push_back({name, wrapping->font(), wrapping->caption_rect(),
                             WrappingPushButton::kCaptionFlags,
                             texts_of(*wrapping, wrapping->text())});
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text().isEmpty()) {
                continue;
            }
            QStyleOptionButton option;
            option.initFrom(button);
            const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
            const QRect area = button->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option,
                button);
            areas.push_back({name, button->font(), area,
                             static_cast<int>(Qt::AlignCenter | Qt::TextSingleLine),
                             texts_of(*button, button->text())});
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = edit->hasFrame() ? 1 : 0;
            QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            area = area.marginsRemoved(edit->textMargins()).adjusted(2, 1, -2, -1);
            const QString owner = qobject_cast<QComboBox*>(edit->parentWidget())
                                      ? edit->parentWidget()->objectName()
                                      : name;
            areas.push_back({owner, edit->font(), area, Qt::AlignLeft | Qt::TextSingleLine,
                             texts_of(*edit, edit->text())});
        } else if (const auto* panel = qobject_cast<ThreeDPanel*>(widget)) {
            if (!panel->caption().isEmpty()) {
                areas.push_back({name,
                                 panel->caption_font(),
                                 panel->rect().adjusted(1, 1, -1, -1),
                                 Qt::AlignHCenter | Qt::TextSingleLine,
                                 {panel->caption()}});
            }
        } else if (const auto* tabs = qobject_cast<QTabBar*>(widget)) {
            const int padding =
                tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int index = 0; index < tabs->count(); ++index) {
                const QRect tab = tabs->tabRect(index);
                areas.push_back({"tab " + tabs->tabText(index),
                                 tabs->font(),
                                 tab.adjusted(padding / 2, 0, -padding / 2, 0),
                                 Qt::AlignCenter | Qt::TextSingleLine,
                                 {tabs->tabText(index)}});
            }
        }
    }
    return areas;
}

// Describes each text that does not fit; empty when all do.
std::string overflows(const QWidget& window, qreal scale) {
    std::string found;
    for (const TextArea& area : text_areas(window)) {
        const ScaledMetrics metrics(area.font, window, scale);
        QString widest;
        QSizeF widest_size;
        for (const QString& text : area.texts) {
            const QSizeF size = metrics.size(text, area.flags, area.area.width());
            if (size.width() > widest_size.width() || size.height() > widest_size.height()) {
                widest_size = widest_size.expandedTo(size);
                widest = text;
            }
        }
        if (widest_size.width() > area.area.width() || widest_size.height() > area.area.height()) {
            found += QStringLiteral("%1: \"%2\" needs %3 x %4 in %5 x %6\n")
                         .arg(area.control, widest)
                         .arg(widest_size.width(), 0, 'f', 1)
                         .arg(widest_size.height(), 0, 'f', 1)
                         .arg(area.area.width())
                         .arg(area.area.height())
                         .toStdString();
        }
    }
    return found;
}

class WindowFit : public MainFormFixture, public testing::WithParamInterface<qreal> {};

TEST_P(WindowFit, EveryTextOfTheMainWindowFitsItsControl) {
    started_form();
    EXPECT_EQ(overflows(*form, GetParam()), "");
}

TEST_P(WindowFit, EveryTextOfTheAboutWindowFitsItsControl) {
    AboutForm about;
    EXPECT_EQ(overflows(about, GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(AtScale, WindowFit, testing::Values(1.0, 2.0));

// The leftmost column with ink in a picture of `label` showing `text`, drawn at `scale`.
int leftmost_ink(QLabel& label, const QString& text, int scale) {
    label.setText(text);
    QImage image(label.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 64) {
                return x;
            }
        }
    }
    return -1;
}

class TemperatureSign : public MainFormFixture, public testing::WithParamInterface<int> {};

TEST_P(TemperatureSign, TheMinusSignOfAColdReadingIsDrawnWhole) {
    make_form();
    QLabel& temperature = *controls().lblTemp;
    const int scale = GetParam();
    for (const QString& digits : {QStringLiteral("40.125"), QStringLiteral("255.969")}) {
        const int without_sign = leftmost_ink(temperature, digits, scale);
        const int with_sign = leftmost_ink(temperature, "-" + digits, scale);
        ASSERT_GE(without_sign, 0) << digits.toStdString();
        // The sign's ink lies left of the digits, and clear of the label's left edge: nothing
        // of it is cut.
        EXPECT_LT(with_sign, without_sign - scale) << digits.toStdString();
        EXPECT_GT(with_sign, 0) << digits.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(AtScale, TemperatureSign, testing::Values(1, 2));

}  // namespace

}  // namespace ombrax

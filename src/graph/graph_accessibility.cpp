/*
 * Gives the strip chart and the gauge accessible interfaces that put into words what each one
 * paints. install_graph_accessibility() registers one factory with Qt; when Qt asks for an
 * object's interface, the factory matches the class name and wraps the widget in the adapter for
 * it. The adapters keep no copy of readings or limits: each query reads the widget at that moment,
 * so the text cannot lag behind the picture.
 */
#include "graph/graph_accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <algorithm>

#include "controls/unit_label.h"
#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"

namespace ombrax {

namespace {

QString number_text(double value) {
    return QString::number(value, 'g', 7);
}

class StripChartAccessible final : public QAccessibleWidget {
  public:
    explicit StripChartAccessible(StripChart* chart)
        : QAccessibleWidget(chart, QAccessible::Chart) {}

    QString text(QAccessible::Text kind) const override {
        // The cast holds because the constructor accepts nothing but a StripChart.
        const auto* chart = static_cast<const StripChart*>(widget());
        switch (kind) {
            case QAccessible::Name:
                return QStringLiteral("Temperature chart");
            case QAccessible::Value: {
                const QString unit = chart->value_unit();
                QString text =
                    QStringLiteral("From %1 to %2%3")
                        .arg(number_text(chart->y_bottom()), number_text(chart->y_top()), unit);
                // The test is for the presence of a value, not its size, so a latest temperature
                // of 0 is still told.
                if (const auto latest = chart->latest_value(0)) {
                    text +=
                        QStringLiteral("; latest temperature %1%2").arg(number_text(*latest), unit);
                } else {
                    text += QStringLiteral("; no temperature plotted");
                }
                return text;
            }
            default:
                return QAccessibleWidget::text(kind);
        }
    }
};

class LinearGaugeAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit LinearGaugeAccessible(LinearGauge* gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    // The value interface is a second base class at its own address inside the object. The cast to
    // it must come before the conversion to void*, or the caller would use the wrong part of the
    // object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name:
                return QStringLiteral("Temperature gauge");
            case QAccessible::Value: {
                // The caption is what the gauge shows; one without a number (a reading of
                // exactly 0 is captioned with the unit alone) gets the value put before it.
                const QString caption = gauge()->caption().trimmed();
                const bool has_number = std::any_of(caption.begin(), caption.end(),
                                                    [](QChar c) { return c.isDigit(); });
                // With the caption "°C" and the value 0 this gives "0°C"; a caption such as "21.5
                // °C" is told as it stands.
                QString text = has_number ? caption : number_text(gauge()->value()) + caption;
                if (gauge()->value_outside_limits()) {
                    // The limits are kept in °C; they are told in the scale's unit.
                    const TemperatureUnit unit = gauge()->label_unit();
                    text += QStringLiteral("; outside the limits %1 to %2 %3")
                                .arg(number_text(rounded_in_unit(gauge()->lower_limit(), unit)),
                                     number_text(rounded_in_unit(gauge()->upper_limit(), unit)),
                                     unit_label(unit));
                }
                return text;
            }
            default:
                return QAccessibleWidget::text(kind);
        }
    }

    // These numbers stay in the gauge's own °C scale whatever unit its labels use, so value,
    // minimum and maximum can be compared with one another.
    QVariant currentValue() const override { return gauge()->value(); }
    void setCurrentValue(const QVariant& /*value*/) override {}  // read-only: the board decides
    QVariant maximumValue() const override { return gauge()->scale_top(); }
    QVariant minimumValue() const override { return gauge()->scale_bottom(); }
    QVariant minimumStepSize() const override { return 0.0; }

  private:
    const LinearGauge* gauge() const { return static_cast<const LinearGauge*>(widget()); }
};

// Returning null leaves the object to Qt's other factories. A returned interface belongs to Qt,
// which deletes it.
QAccessibleInterface* graph_accessible_factory(const QString& class_name, QObject* object) {
    // The meta-object's name includes the namespace, just as Qt passes it in; a bare "StripChart"
    // would not match.
    if (class_name == QLatin1String(StripChart::staticMetaObject.className())) {
        if (auto* chart = qobject_cast<StripChart*>(object)) {
            return new StripChartAccessible(chart);
        }
    }
    if (class_name == QLatin1String(LinearGauge::staticMetaObject.className())) {
        if (auto* gauge = qobject_cast<LinearGauge*>(object)) {
            return new LinearGaugeAccessible(gauge);
        }
    }
    return nullptr;
}

}  // namespace

// Call this before the widgets are first queried: Qt caches an interface once made, so an earlier
// one would stay in use.
void install_graph_accessibility() {
    // Removing first keeps a second call from listing the factory twice.
    QAccessible::removeFactory(graph_accessible_factory);
    QAccessible::installFactory(graph_accessible_factory);
}

}  // namespace ombrax

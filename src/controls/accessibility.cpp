/*
 * Supplies Qt with accessible interfaces for the program's own controls. Once the factory is
 * installed, Qt passes it a class name and an object, and it returns a matching adapter, or null
 * to leave the object to Qt. The adapters keep no state of their own: they read the widget at
 * every query, so answers follow its current caption, colour or value. What an adapter does not
 * override goes to QAccessibleWidget.
 */
#include "controls/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <array>
#include <utility>

#include "controls/circle_shape.h"
#include "controls/graphical_check_box.h"
#include "controls/three_d_panel.h"

namespace ombrax {

namespace {

// Plain words for the colours the program shows; any other colour as #rrggbb.
QString colour_words(const QColor& colour) {
    if (!colour.isValid()) {
        return QStringLiteral("transparent");
    }
    static constexpr std::array<std::pair<QRgb, const char*>, 6> kNamed{{
        {qRgb(255, 0, 0), "red"},
        {qRgb(0, 255, 0), "green"},
        {qRgb(0, 0, 255), "blue"},
        {qRgb(255, 255, 0), "yellow"},
        {qRgb(0, 0, 0), "black"},
        {qRgb(255, 255, 255), "white"},
    }};
    for (const auto& [rgb, name] : kNamed) {
        // rgb() reports full opacity whatever the colour's alpha, so a half-transparent red still
        // reads as "red".
        if (colour.rgb() == rgb) {
            return QString::fromLatin1(name);
        }
    }
    return colour.name(QColor::HexRgb);
}

// A caption without its mnemonic markers: "&Log" reads "Log", "&&" reads "&".
QString without_mnemonics(const QString& caption) {
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after a marker is copied without being tested, so "A&&B" gives "A&B". A
        // single "&" at the very end marks nothing and is kept.
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        plain += caption[i];
    }
    return plain;
}

class PanelAccessible : public QAccessibleWidget {
  public:
    explicit PanelAccessible(ThreeDPanel* panel)
        : QAccessibleWidget(panel, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override {
        // The caption is only a fallback: an accessible name set on the widget wins.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<ThreeDPanel*>(widget())->caption();
        }
        return QAccessibleWidget::text(kind);
    }
};

class CircleAccessible : public QAccessibleWidget {
  public:
    explicit CircleAccessible(CircleShape* shape)
        : QAccessibleWidget(shape, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override {
        // The value is the colour in every case, while the description gives way to one set on the
        // widget.
        if (kind == QAccessible::Value ||
            (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty())) {
            return colour_words(static_cast<CircleShape*>(widget())->shown_color());
        }
        return QAccessibleWidget::text(kind);
    }
};

class CheckBoxAccessible : public QAccessibleWidget {
  public:
    explicit CheckBoxAccessible(GraphicalCheckBox* box)
        : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        // The base state brings the general flags such as disabled and focused. A value that is
        // neither ticked nor greyed leaves both check flags false, which reads as unticked.
        QAccessible::State state = QAccessibleWidget::state();
        const int value = box()->value();
        state.checkable = true;
        state.checked = value == GraphicalCheckBox::kTicked;
        state.checkStateMixed = value == GraphicalCheckBox::kGreyed;
        state.pressed = box()->isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return without_mnemonics(box()->text());
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) {
            // Toggle goes first so that tools taking the first action as the default one toggle
            // the box. A disabled box does not offer it.
            names.prepend(toggleAction());
        }
        return names;
    }

    void doAction(const QString& action) override {
        if (!widget()->isEnabled()) {
            return;
        }
        // Press is accepted as well as toggle, so a tool that treats the box as a button gets the
        // same click.
        if (action == toggleAction() || action == pressAction()) {
            box()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

  private:
    // The cast holds because the constructor accepts nothing but a GraphicalCheckBox.
    GraphicalCheckBox* box() const { return static_cast<GraphicalCheckBox*>(widget()); }
};

QAccessibleInterface* controls_accessible_factory(const QString& class_name, QObject* object) {
    // Qt asks again with each base class name until an interface is found, so widgets of derived
    // classes that nothing else claimed also arrive here.
    if (class_name == QLatin1String("QWidget")) {
        // A plain top-level widget is what the user sees as a window: a screen reader should
        // announce it as one, named by its title (the default interface reads its title too).
        auto* widget = static_cast<QWidget*>(object);
        // isWindow() is also true for dialogs, popups and tool tips; the type test leaves those to
        // Qt.
        if (widget->isWindow() && widget->windowType() == Qt::Window) {
            return new QAccessibleWidget(widget, QAccessible::Window);
        }
        return nullptr;
    }
    if (class_name == QLatin1String(ThreeDPanel::staticMetaObject.className())) {
        return new PanelAccessible(static_cast<ThreeDPanel*>(object));
    }
    if (class_name == QLatin1String(CircleShape::staticMetaObject.className())) {
        return new CircleAccessible(static_cast<CircleShape*>(object));
    }
    if (class_name == QLatin1String(GraphicalCheckBox::staticMetaObject.className())) {
        return new CheckBoxAccessible(static_cast<GraphicalCheckBox*>(object));
    }
    return nullptr;
}

}  // namespace

void install_controls_accessibility() {
    QAccessible::installFactory(&controls_accessible_factory);
}

}  // namespace ombrax

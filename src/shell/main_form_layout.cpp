// The main window at its design values: places and sizes in twips, fonts, colours, tooltips.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "controls/app_timer.h"
#include "controls/circle_shape.h"
#include "controls/graphical_check_box.h"
#include "controls/lazy_picture_label.h"
#include "controls/paced_label.h"
#include "controls/ribbon_toggle.h"
#include "controls/tab_control.h"
#include "controls/three_d_panel.h"
#include "controls/wrapping_push_button.h"
#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"
#include "shell/artwork.h"
#include "shell/design_units.h"
#include "shell/main_form_controls.h"
#include "shell/tab_switching.h"

namespace ombrax {

namespace {

// Hands the widget back under its own type, so that a caller can create, name and place a control
// in one expression and still store it in a field of the derived type. The name goes through
// fromLatin1, so it has to stay within Latin-1. The geometry is relative to the widget's parent,
// which for most controls is a tab page or a panel and not the window.
template <typename Widget>
Widget* place(Widget* widget, const char* name, QRect geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// What the labels of one group have in common, written once and handed to label(). Members left
// out at the end of a braced list take the defaults below, and `{}` in the place of the colour
// gives a default QColor, which is invalid.
struct LabelStyle {
    QFont font;
    QColor color;  // invalid: the default text colour
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool word_wrap = false;
};

// The label's class is a parameter so that a subclass with the same (text, parent) constructor,
// such as PacedLabel, gets the same set-up and comes back under its own type.
template <typename Label = QLabel>
Label* label(QWidget* parent, const char* name, const QString& caption, QRect geometry,
             const LabelStyle& style) {
    auto* widget = place(new Label(caption, parent), name, geometry);
    widget->setFont(style.font);
    // Without a colour the palette is left alone, so that the label goes on inheriting its
    // parent's. With one, a copy of the current palette is changed in a single role and set again,
    // which keeps the other roles as they were.
    if (style.color.isValid()) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, style.color);
        widget->setPalette(palette);
    }
    widget->setAlignment(style.alignment);
    widget->setWordWrap(style.word_wrap);
    return widget;
}

// Gives each panel the bold caption face. A panel that wants another one sets it after this call,
// as SSPanel38 does, because a font set earlier would be overwritten here.
ThreeDPanel* panel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                   ThreeDPanel::Bevel bevel = ThreeDPanel::Bevel::Raised) {
    auto* widget = place(new ThreeDPanel(parent), name, geometry);
    widget->set_caption(caption);
    widget->set_caption_font(ms_sans_serif_font(8.25, true));
    widget->set_outer_bevel(bevel);
    return widget;
}

// Captions wrap, as the design's buttons do: a long caption on a tall button stays whole.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    return place(new WrappingPushButton(caption, parent), name, geometry);
}

QLineEdit* text_box(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    return place(new QLineEdit(text, parent), name, geometry);
}

// Sets the object name directly instead of going through place(), as there is no geometry to give.
// The form is passed along as well as the group.
AppTimer* timer(QWidget& form, TimerGroup& timers, const char* name, int interval) {
    auto* widget = new AppTimer(timers, &form);
    widget->setObjectName(QString::fromLatin1(name));
    widget->set_interval(interval);
    return widget;
}

// Each control has the tab's page as its parent, so the places below count from the page's corner.
// The controls are reached later through the fields of `c`, which is why hidden ones are stored
// too.
void build_main_tab(QWidget* tab, MainFormControls& c) {
    // The largest picture: drawn when the window first paints, not before it shows.
    c.Image2 = place(new LazyPictureLabel(decorative_picture, tab), "Image2",
                     twips_rect(960, 840, 3015, 4035));
    // A QLabel shows a pixmap at the pixmap's own size unless its contents are scaled; with this
    // the picture fills the rectangle given above, whatever its resolution.
    c.Image2->setScaledContents(true);
    c.Image2->setFrameShape(QFrame::Box);
    c.Image2->setLineWidth(1);

    // One style for the three lines of the title. Their tops are 480 twips apart (1440, 1920,
    // 2400) while each is 555 high, so each rectangle reaches 75 twips into the next one. Their
    // backgrounds must therefore stay unfilled, or a later line would paint over the foot of the
    // one before it.
    const LabelStyle title{ms_sans_serif_font(24, true), design_colors::kTitleGreen,
                           Qt::AlignLeft | Qt::AlignTop, true};
    c.Label4 =
        label(tab, "Label4", QStringLiteral("Ombrix"), twips_rect(5400, 1440, 2130, 555), title);
    // 2460 wide, not 2445: where glyphs are hinted to whole pixels (Windows), the stand-in face
    // needs 164 pixels for the word.
    c.Label1 = label(tab, "Label1", QStringLiteral("Evaluation"), twips_rect(5400, 1920, 2460, 555),
                     title);
    // 2055 wide, not 2010: the stand-in face needs 136 pixels for the word.
    c.Label2 =
        label(tab, "Label2", QStringLiteral("Software"), twips_rect(5400, 2400, 2055, 555), title);
    c.Label5 = label(tab, "Label5", QStringLiteral("Version:"), twips_rect(5400, 3360, 1215, 495),
                     {ms_sans_serif_font(13.5, true), design_colors::kTitleGreen,
                      Qt::AlignLeft | Qt::AlignTop, true});
    c.Label6 = label(
        tab, "Label6", QStringLiteral("1.0.1"), twips_rect(6600, 3360, 615, 375),
        {ms_sans_serif_font(13.5), design_colors::kTitleGreen, Qt::AlignLeft | Qt::AlignTop, true});
    c.Command3 =
        button(tab, "Command3", QStringLiteral("About"), twips_rect(7440, 4920, 1335, 375));
    // An explicit hide() outlasts the showing of the window: Qt then shows only those children
    // that were not hidden by hand. The field still points at a real button.
    c.Command3->hide();

    c.lblUnit = label(tab, "lblUnit", QStringLiteral("Unit:"), twips_rect(5400, 4110, 600, 255),
                      {ms_sans_serif_font(8.25, true), design_colors::kTitleGreen,
                       Qt::AlignLeft | Qt::AlignVCenter});
    // No units are added here, so the list is empty until its items are filled in.
    c.cmbUnit = place(new QComboBox(tab), "cmbUnit", twips_rect(6000, 4050, 900, 330));
    c.cmbUnit->setAccessibleName(QStringLiteral("Unit"));
    c.cmbUnit->setToolTip(QStringLiteral("The unit every temperature is shown and logged in"));
    // The buddy ties the caption to the box for accessibility tools. It gives no shortcut, since
    // the caption has no "&" in it.
    c.lblUnit->setBuddy(c.cmbUnit);
    c.cmdCalibrate = button(tab, "cmdCalibrate", QStringLiteral("Calibrate\u2026"),
                            twips_rect(7080, 4050, 1335, 330));
    c.cmdCalibrate->setToolTip(
        QStringLiteral("Correct the readings to a reference thermometer's, at one or two points"));
    // Starts without text and so draws nothing, which saves hiding it while there is no
    // calibration to tell of.
    c.lblCalibration = label(
        tab, "lblCalibration", QString(), twips_rect(5400, 4500, 3400, 255),
        {ms_sans_serif_font(8.25), design_colors::kTitleGreen, Qt::AlignLeft | Qt::AlignVCenter});
}

// The digits are children of the inset SSPanel3 and are placed relative to it, while the status
// circle and the continuous reading controls stand on `parent` itself.
void build_bit_display(ThreeDPanel* parent, QWidget& form, TimerGroup& timers,
                       MainFormControls& c) {
    c.SSPanel3 = panel(parent, "SSPanel3", QString(), twips_rect(600, 480, 3615, 495),
                       ThreeDPanel::Bevel::Inset);
    c.SSPanel3->setToolTip(QStringLiteral("Press any of these Digits to write to the Varnik"));
    const LabelStyle digit{arial_font(21.75, true), design_colors::kDigitBlue,
                           Qt::AlignLeft | Qt::AlignTop, false};
    const QCursor hand = pointing_hand_cursor();  // drawn once, shared by the digits
    // Bit 13 stands at the left and bit 0 at the right, as a number is written: n = 13 gives x =
    // 120 and n = 0 gives 120 + 240 * 13 = 3240, whose right edge at 3495 still fits the panel's
    // 3615. The step of 240 is 15 less than a digit's width, so neighbours overlap by one pixel.
    // The index in `c.bits` is the bit's number, not its place from the left.
    for (int n = 0; n < 14; ++n) {
        // Kept in a local because constData() points into it; the array has to live until label()
        // has made its own copy of the name.
        const QByteArray name = "bits_" + QByteArray::number(n);
        QLabel* bit = label(c.SSPanel3, name.constData(), QStringLiteral("0"),
                            twips_rect(120 + 240 * (13 - n), 0, 255, 495), digit);
        bit->setCursor(hand);  // their own pointer, whatever the window's
        bit->setToolTip(QStringLiteral("Click to change"));
        c.bits[static_cast<std::size_t>(n)] = bit;
    }

    // Created after SSPanel3 so that it is stacked above it: the panel ends at 600 + 3615 = 4215
    // and the circle begins at 4200, so the two share a corner.
    c.Shape2 = place(new CircleShape(parent), "Shape2", twips_rect(4200, 360, 135, 135));
    c.Shape2->set_back_opaque(true);
    // This circle gets its colour through its opaque background, with the fill switched off.
    // Shape1 on the power panel is set up the other way round, so code that recolours a circle has
    // to set the colour which that circle uses.
    c.Shape2->set_fill_solid(false);
    c.Shape2->set_back_color(design_colors::kRed);
    // The circle has no text for a screen reader to read out, so its meaning has to come from this
    // name.
    c.Shape2->setAccessibleName(QStringLiteral("Board status"));

    c.SSRibbon5 = place(new RibbonToggle(parent), "SSRibbon5", twips_rect(1080, 1320, 495, 495));
    c.SSRibbon5->setAccessibleName(QStringLiteral("Continuous reading"));
    c.SSPanel7 = panel(parent, "SSPanel7", QString(), twips_rect(1560, 1320, 2295, 495));
    c.continuous_reading_label =
        label(c.SSPanel7, "continuous_reading_label", QStringLiteral("Continuous Reading is Off"),
              twips_rect(120, 120, 1965, 255), {ms_sans_serif_font(8.25), {}});  // design 1935
    c.Timer3 = timer(form, timers, "Timer3", 0);
}

// Three rows of caption, value and unit. The values are aligned to the right, and their rectangles
// all end at x = 3135: 2640 + 495, 2520 + 615 and 2430 + 705. Whoever widens one of them has to
// move its left edge by the same amount, or the column breaks.
void build_register_information(ThreeDPanel* parent, MainFormControls& c) {
    const LabelStyle arial_bold{arial_font(8.25, true), {}};
    const LabelStyle sans_bold{ms_sans_serif_font(8.25, true), {}};
    const LabelStyle value{ms_sans_serif_font(8.25), design_colors::kValueGreen,
                           Qt::AlignRight | Qt::AlignTop};
    c.Label3 = label(parent, "Label3", QStringLiteral("Register Value :"),
                     twips_rect(1200, 480, 1455, 255), arial_bold);
    c.lblHexVal =
        label(parent, "lblHexVal", QStringLiteral("0"), twips_rect(2640, 480, 495, 255), value);
    c.Label7 =
        label(parent, "Label7", QStringLiteral("Hex"), twips_rect(3600, 480, 495, 255), arial_bold);
    c.lblDecVal =
        label(parent, "lblDecVal", QStringLiteral("0"), twips_rect(2520, 720, 615, 255), value);
    c.Label11 =
        label(parent, "Label11", QStringLiteral("Dec"), twips_rect(3600, 720, 495, 255), sans_bold);
    // The temperature can take eight characters ("-255.969", "1791.969"), 46 pixels in the
    // stand-in face: its label is grown to the left, so that its right edge stays in the column
    // of the hexadecimal and decimal values, and "Temperature :" ends where it begins
    // (design: 1215 and 2640, 495).
    c.Label12 = label(parent, "Label12", QStringLiteral("Temperature :"),
                      twips_rect(1320, 1080, 1110, 255), sans_bold);
    // At 15 twips to the pixel, 705 twips are 47 pixels, one more than the longest text needs.
    c.lblTemp =
        label(parent, "lblTemp", QStringLiteral("0"), twips_rect(2430, 1080, 705, 255), value);
    c.Label16 =
        label(parent, "Label16", QStringLiteral("°C"), twips_rect(3600, 1080, 495, 255), sans_bold);
}

// Sets the panel up for the time before there is a log: the count is 0 and the check box is
// disabled. MakeLog_CMD stays enabled, so making a log is the step open to the user.
void build_log_to_file(ThreeDPanel* parent, QWidget& form, TimerGroup& timers,
                       MainFormControls& c) {
    const LabelStyle plain{ms_sans_serif_font(8.25), {}};
    c.Label8 =
        label(parent, "Label8", QStringLiteral("Logged:"), twips_rect(600, 360, 615, 255), plain);
    c.Label8->setEnabled(false);
    // The count follows every entry, up to 200 a second: shown at the screen's pace.
    c.Label14 =
        label<PacedLabel>(parent, "Label14", QStringLiteral("0"), twips_rect(1320, 360, 735, 255),
                          {ms_sans_serif_font(8.25), {}, Qt::AlignRight | Qt::AlignTop});
    c.Label13 = label(parent, "Label13", QStringLiteral("Lines"), twips_rect(2160, 360, 405, 255),
                      plain);  // design 375
    c.Label13->setEnabled(false);
    c.Label15 = label(parent, "Label15", QStringLiteral("Delay(Sec):"),
                      twips_rect(600, 720, 885, 255), plain);  // design 855
    c.Text1 = text_box(parent, "Text1", QStringLiteral("1"), twips_rect(1680, 720, 495, 285));
    c.Text1->setAlignment(Qt::AlignRight);
    // Limits the number of characters, so 9999 is the largest whole number that fits. It does not
    // check that they are digits, which code parsing the text has to allow for.
    c.Text1->setMaxLength(4);
    c.Text1->setAccessibleName(QStringLiteral("Delay in seconds"));
    c.Check3 = place(new GraphicalCheckBox(parent), "Check3", twips_rect(600, 1200, 1575, 375));
    c.Check3->setText(QStringLiteral("Not Logging to File"));
    c.Check3->set_value(2);
    c.Check3->setEnabled(false);
    c.MakeLog_CMD = button(parent, "MakeLog_CMD", QStringLiteral("Make New Log"),
                           twips_rect(600, 1680, 1575, 375));
    c.Timer1 = timer(form, timers, "Timer1", 200);
}

// The panels come first, because each is the parent that its controls are created in. The order of
// creation is also Qt's default order for the Tab key, which matters for controls that no
// setTabOrder() call mentions.
void build_read_write_tab(QWidget* tab, QWidget& form, TimerGroup& timers, MainFormControls& c) {
    c.SSPanel38 =
        panel(tab, "SSPanel38", QStringLiteral("Bit Display"), twips_rect(600, 720, 4695, 2535));
    // Replaces the caption face that panel() has just set, so it has to follow that call.
    c.SSPanel38->set_caption_font(arial_font(8.25, true));
    c.SSPanel13 = panel(tab, "SSPanel13", QStringLiteral("Register Information"),
                        twips_rect(600, 3480, 4695, 1575));
    // Only the frame is made here, but the pointer must be set: build_logging_and_graph_controls()
    // uses it as the parent of the controls it adds.
    c.SSPanel22 =
        panel(tab, "SSPanel22", QStringLiteral("Log to File"), twips_rect(5640, 720, 2895, 2535));
    c.SSPanel22->set_caption_color(Qt::black);
    c.SSPanel8 = panel(tab, "SSPanel8", QStringLiteral("Mode"), twips_rect(5640, 3480, 2895, 1575));
    // Stands over the right part of SSPanel8: both have the same top and height and end at x =
    // 8535, and this one, made later, is stacked above. If it were shown, it would cover the mode
    // buttons, which begin at 5640 + 840 = 6480, so the two panels cannot be in view together as
    // they are placed.
    c.SSPanel4 =
        panel(tab, "SSPanel4", QStringLiteral("Power"), twips_rect(6240, 3480, 2295, 1575));

    build_bit_display(c.SSPanel38, form, timers, c);
    build_register_information(c.SSPanel13, c);

    // The two radio buttons exclude each other only because they share a parent, which is Qt's
    // default rule for them. Moving one to another parent would let both be checked at once.
    c.optContinuous = place(new QRadioButton(QStringLiteral("Monitoring"), c.SSPanel8),
                            "optContinuous", twips_rect(840, 480, 1095, 255));
    c.optContinuous->setChecked(true);
    c.optOneShot = place(new QRadioButton(QStringLiteral("Power Down"), c.SSPanel8), "optOneShot",
                         twips_rect(840, 960, 1215, 255));
    // The size hint takes in the indicator and the caption in the current font, and max() keeps
    // the design's width as the least: "Monitoring" never gets narrower than 1095 twips, which is
    // 73 pixels.
    for (QRadioButton* option : {c.optContinuous, c.optOneShot}) {
        // The stand-in face can be wider than the design's: grow to the right rather than cut
        // the caption (the panel has room).
        option->resize(std::max(option->width(), option->sizeHint().width()), option->height());
    }

    c.cmdPower = button(c.SSPanel4, "cmdPower", QStringLiteral("Parallel Port Power Lines Off"),
                        twips_rect(240, 360, 1695, 615));
    c.Shape1 = place(new CircleShape(c.SSPanel4), "Shape1", twips_rect(1920, 600, 135, 135));
    c.Shape1->set_fill_solid(true);
    c.Shape1->set_fill_color(design_colors::kRed);
    c.Shape1->set_back_opaque(false);
    c.Shape1->setAccessibleName(QStringLiteral("Power lines"));
    c.Label17 = label(
        c.SSPanel4, "Label17", QStringLiteral("Do not set this control if external power is used."),
        twips_rect(240, 1080, 1800, 390),  // design 1695 x 375: two whole lines, not three
        {ms_sans_serif_font(8.25), design_colors::kValueGreen, Qt::AlignLeft | Qt::AlignTop, true});
    // Hiding the panel hides the children in it as well, so none of them needs a hide() of its
    // own, and their fields still point at real controls.
    c.SSPanel4->hide();
}

// Lays the page out in three columns: the gauge, the panels with the "Start" button below them,
// and the chart. The page must already exist in the tab control; the form is needed too, for the
// timer and for the banner, which does not belong to the page.
void build_visual_display_tab(QWidget* tab, QWidget& form, TimerGroup& timers,
                              MainFormControls& c) {
    c.limits_gauge = place(new LinearGauge(tab), "limits_gauge", twips_rect(240, 720, 1080, 4335));
    c.limits_gauge->setToolTip(QStringLiteral("Drag the sliders to change the limits"));
    c.SSPanel1 = panel(tab, "SSPanel1", QStringLiteral("Graph"), twips_rect(1560, 720, 1695, 1575),
                       ThreeDPanel::Bevel::Inset);
    c.SSPanel2 = panel(tab, "SSPanel2", QStringLiteral("Averaging"),
                       twips_rect(1560, 2400, 1695, 2055), ThreeDPanel::Bevel::Inset);
    c.Command1 =
        button(tab, "Command1", QStringLiteral("Start"), twips_rect(1560, 4560, 1695, 495));
    c.Command1->setFont(ms_sans_serif_font(8.25, true));
    c.Command1->setToolTip(QStringLiteral("Click for QuickStart"));
    c.lblAveTemp = label(tab, "lblAveTemp", QStringLiteral("(average)"),
                         twips_rect(2280, 5040, 735, 255), {ms_sans_serif_font(8.25), {}});
    c.lblAveTemp->hide();
    c.Strip2 = place(new StripChart(tab), "Strip2", twips_rect(3480, 720, 5175, 4455));
    c.Strip2->setToolTip(
        QStringLiteral("Drag the arrows at the edges of this graph to zoom in and out"));
    c.visual_timer = timer(form, timers, "visual_timer", 50);

    const LabelStyle plain{ms_sans_serif_font(8.25), {}};
    c.lblTempRange = label(c.SSPanel1, "lblTempRange", QStringLiteral("Graph Range (°C)"),
                           twips_rect(240, 240, 1335, 255), plain);
    c.txtRange =
        text_box(c.SSPanel1, "txtRange", QStringLiteral("30"), twips_rect(240, 480, 1215, 285));
    c.txtRange->setAccessibleName(QStringLiteral("Graph Range (°C)"));
    c.cmdCenterGraph = button(c.SSPanel1, "cmdCenterGraph", QStringLiteral("Centre Graph"),
                              twips_rect(240, 960, 1215, 375));

    c.Label10 = label(c.SSPanel2, "Label10", QStringLiteral("Track Display"),
                      twips_rect(240, 360, 1020, 255), plain);  // design 975
    c.cmbAverage = place(new QComboBox(c.SSPanel2), "cmbAverage",
                         twips_rect(240, 600, 1350, 315));  // design 1215
    // In an editable box the text can be something other than the three entries, so the current
    // text and the current index need not agree. Code that reads the choice has to decide which of
    // the two it goes by.
    c.cmbAverage->setEditable(true);
    c.cmbAverage->addItems(
        {QStringLiteral("Temperature"), QStringLiteral("Average"), QStringLiteral("Both")});
    c.cmbAverage->setEditText(QStringLiteral("Temperature"));
    c.cmbAverage->setToolTip(QStringLiteral("Select which track to view"));
    c.Label9 = label(c.SSPanel2, "Label9", QStringLiteral("Averaging Samples"),
                     twips_rect(120, 1130, 765, 390),  // design 735 x 375
                     {ms_sans_serif_font(8.25), {}, Qt::AlignLeft | Qt::AlignTop, true});
    c.txtAverage =
        text_box(c.SSPanel2, "txtAverage", QStringLiteral("25"), twips_rect(1080, 1150, 495, 285));
    c.cmdAverage = button(c.SSPanel2, "cmdAverage", QStringLiteral("Average"),
                          twips_rect(240, 1680, 1215, 255));
    // Makes way for the alarm panel, which is given the very same rectangle. Being made later,
    // that panel would cover this one if both were shown.
    c.SSPanel2->hide();

    c.alarm_panel = panel(tab, "alarm_panel", QStringLiteral("Alarm"),
                          twips_rect(1560, 2400, 1695, 2055), ThreeDPanel::Bevel::Inset);
    // Captures by reference and reads the panel when it is called, so `c.alarm_panel` has to be
    // set before the first call.
    const auto check_box = [&](const char* name, const QString& caption, QRect geometry) {
        auto* box = place(new QCheckBox(caption, c.alarm_panel), name, geometry);
        box->setFont(ms_sans_serif_font(8.25));
        return box;
    };
    c.chkAlarmLimits = check_box("chkAlarmLimits", QStringLiteral("Outside limits"),
                                 twips_rect(120, 300, 1500, 270));
    c.chkAlarmLimits->setToolTip(
        QStringLiteral("Alarm when the reading stays beyond the gauge's sliders"));
    // A time in seconds at `top`: its box and its unit after it.
    const auto seconds_box = [&](const char* name, const char* unit_name, int top,
                                 const QString& accessible_name) {
        QLineEdit* box =
            text_box(c.alarm_panel, name, QStringLiteral("10"), twips_rect(720, top, 495, 285));
        box->setAccessibleName(accessible_name);
        // The unit stands 40 twips below the top of its box to bring the texts onto one line: with
        // top = 600 it is at 640, the same height as the word "for" in front of that box. It is
        // not kept in `c` and can be found only by its object name.
        label(c.alarm_panel, unit_name, QStringLiteral("s"), twips_rect(1260, top + 40, 300, 255),
              plain);
        return box;
    };
    label(c.alarm_panel, "lblAlarmFor", QStringLiteral("for"), twips_rect(360, 640, 330, 255),
          plain);
    c.txtAlarmFor = seconds_box("txtAlarmFor", "lblAlarmForUnit", 600,
                                QStringLiteral("Outside limits for (s)"));
    c.chkAlarmSilent = check_box("chkAlarmSilent", QStringLiteral("No reading for"),
                                 twips_rect(120, 1000, 1500, 270));
    c.chkAlarmSilent->setToolTip(
        QStringLiteral("Alarm when no reading has come for this long while the graph or the "
                       "log runs"));
    // The caption of the check box above runs on into this row: the box at 1320 and its "s" at
    // 1360 complete "No reading for".
    c.txtSilentFor =
        seconds_box("txtSilentFor", "lblSilentForUnit", 1320, QStringLiteral("No reading for (s)"));
    c.chkAlarmNotify = check_box("chkAlarmNotify", QStringLiteral("Desktop notice"),
                                 twips_rect(120, 1700, 1500, 270));
    // Ticked from the start, while the two alarm conditions above start clear.
    c.chkAlarmNotify->setChecked(true);
    c.chkAlarmNotify->setToolTip(QStringLiteral("Tell the desktop when an alarm trips"));

    // A child of the form and not of the page, so that it stays in view whichever tab is current.
    // It is made after the tab control and after lblCalibrated, which begins at the same corner,
    // and so is stacked above both. The top is worked out once: a form 369 pixels high gives 348,
    // and the banner ends at 365, 4 pixels above the edge. The form must therefore have its final
    // height by now, as a later resize does not move the banner.
    c.lblAlarmBanner =
        label(&form, "lblAlarmBanner", QString(), QRect(4, form.height() - 21, 354, 17),
              {ms_sans_serif_font(8.25, true), QColor(0xff, 0xff, 0xff),
               Qt::AlignLeft | Qt::AlignVCenter});
    // label() has set only the text colour. The background takes two more steps, the Window role
    // here and the automatic fill below, because a child widget does not paint its own background
    // by default and the controls underneath would show through.
    QPalette banner = c.lblAlarmBanner->palette();
    banner.setColor(QPalette::Window, QColor(0xc0, 0x00, 0x00));
    c.lblAlarmBanner->setPalette(banner);
    c.lblAlarmBanner->setAutoFillBackground(true);
    c.lblAlarmBanner->setContentsMargins(6, 0, 6, 0);
    c.lblAlarmBanner->hide();

    // The Tab key follows the tab's columns: the gauge, the "Graph" panel, "Start" below it, then
    // the chart (which zooms from the keyboard).
    QWidget::setTabOrder(c.limits_gauge, c.txtRange);
    // Each call puts its second widget directly after its first, so the chain has to be built from
    // front to back, each call starting where the last one ended. A new control needs both of its
    // neighbours' calls changed.
    QWidget::setTabOrder(c.txtRange, c.cmdCenterGraph);
    QWidget::setTabOrder(c.cmdCenterGraph, c.chkAlarmLimits);
    QWidget::setTabOrder(c.chkAlarmLimits, c.txtAlarmFor);
    QWidget::setTabOrder(c.txtAlarmFor, c.chkAlarmSilent);
    QWidget::setTabOrder(c.chkAlarmSilent, c.txtSilentFor);
    QWidget::setTabOrder(c.txtSilentFor, c.chkAlarmNotify);
    // "Start" was created before the alarm's controls and would be reached ahead of them by
    // default; this puts it after them, as it stands below their panel.
    QWidget::setTabOrder(c.chkAlarmNotify, c.Command1);
    QWidget::setTabOrder(c.Command1, c.Strip2);
}

// The window's pointer is for its own surface: the tab pages and the text standing on them. Every
// other control shows its usual pointer, whatever the window's is at the time.
void give_controls_their_usual_pointer(const TabControl& tabs, int index) {
    // The search goes down through all levels and so also finds the inner parts of composite
    // widgets, such as the line edit of an editable combo box. Those have neither the page nor a
    // ThreeDPanel as their parent and are left as they are.
    for (QWidget* control : tabs.page(index)->findChildren<QWidget*>()) {
        const QWidget* container = control->parentWidget();
        const bool placed_by_design =
            container == tabs.page(index) || qobject_cast<const ThreeDPanel*>(container);
        // Text labels are given no cursor and inherit one: on the page itself that is the window's
        // pointer, on a panel it is the arrow which the panel gets here, being placed on the page.
        const auto* label = qobject_cast<const QLabel*>(control);
        // A picture drawn at the first paint is a picture all the same.
        const bool text_on_surface = label != nullptr && label->pixmap().isNull() &&
                                     qobject_cast<const LazyPictureLabel*>(label) == nullptr;
        // A control with a cursor of its own keeps it, such as the text boxes with Qt's I-beam.
        // The test also allows a second pass over the same page: "Read/Write" goes through here
        // again once "Log to File" is filled, and then only the new controls are changed.
        if (placed_by_design && !text_on_surface && !control->testAttribute(Qt::WA_SetCursor)) {
            control->setCursor(Qt::ArrowCursor);
        }
    }
}

}  // namespace

// The first of two steps. The struct returned holds nothing but pointers, so copying it copies no
// control, and it has to be handed on to build_logging_and_graph_controls().
MainFormControls build_main_form_controls(QWidget& form, TimerGroup& timers) {
    MainFormControls c;
    c.Main_Form_Tab = place(new TabControl(&form), "Main_Form_Tab", twips_rect(0, 0, 9015, 5535));
    build_main_tab(c.Main_Form_Tab->add_tab(QStringLiteral("Main")), c);
    build_read_write_tab(c.Main_Form_Tab->add_tab(QStringLiteral("Read/Write")), form, timers, c);
    // The page is added now although nothing stands on it, so that its index exists for page() in
    // the second step. The tabs have to be added in the order that the indices in TabSwitching
    // assume.
    c.Main_Form_Tab->add_tab(QStringLiteral("Visual Display"));
    c.Main_Form_Tab->set_current_index(TabSwitching::kMainTab);

    // Under the alarm's banner, which stands over it while an alarm holds.
    c.lblCalibrated = label(&form, "lblCalibrated", QString(), QRect(4, form.height() - 21, 10, 17),
                            {ms_sans_serif_font(8.25, true), QColor(0xff, 0xff, 0xff),
                             Qt::AlignLeft | Qt::AlignVCenter});
    // A label outside any layout does not grow with its text, so the 10 pixels given above have to
    // be widened when a text is set.
    QPalette calibrated = c.lblCalibrated->palette();
    calibrated.setColor(QPalette::Window, QColor(0x00, 0x50, 0x80));
    c.lblCalibrated->setPalette(calibrated);
    c.lblCalibrated->setAutoFillBackground(true);
    c.lblCalibrated->setContentsMargins(6, 0, 6, 0);
    c.lblCalibrated->hide();
    // The third page is still empty; it has its turn after its controls are built.
    for (int index : {TabSwitching::kMainTab, TabSwitching::kReadWriteTab}) {
        give_controls_their_usual_pointer(*c.Main_Form_Tab, index);
    }
    return c;
}

// The second step, to be run once with the struct from build_main_form_controls(): it reads
// SSPanel22, SSRibbon5, optContinuous and the tab control from it, and fills in the fields that
// are still null.
void build_logging_and_graph_controls(QWidget& form, TimerGroup& timers, MainFormControls& c) {
    build_log_to_file(c.SSPanel22, form, timers, c);
    // The Tab key goes through the panel where it stands on its tab, not where it was built.
    QWidget::setTabOrder(c.SSRibbon5, c.Text1);
    QWidget::setTabOrder(c.Text1, c.Check3);
    QWidget::setTabOrder(c.Check3, c.MakeLog_CMD);
    // Leads the chain back to the mode buttons, which were built before this panel's controls.
    // Without these links the Tab key would reach "Log to File" only after them.
    QWidget::setTabOrder(c.MakeLog_CMD, c.optContinuous);
    build_visual_display_tab(c.Main_Form_Tab->page(TabSwitching::kVisualDisplayTab), form, timers,
                             c);
    for (int index : {TabSwitching::kReadWriteTab, TabSwitching::kVisualDisplayTab}) {
        give_controls_their_usual_pointer(*c.Main_Form_Tab, index);
    }
}

}  // namespace ombrax

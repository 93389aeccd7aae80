/*
 * Tests the unit and calibration of the main window from their effect on labels, chart, gauge and
 * alarm to their storage in settings, their refusal during logging and the dialog that takes
 * calibration points. Each test starts the window on a known sensor word, changes the scale
 * directly or through the controls, then reads the widgets back. The settings live in a file in
 * the test's own folder, so a window can be closed and started again on what the previous one
 * kept.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "controls/app_timer.h"
#include "logging/data_logging.h"

#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"
#include "graph/temperature_graph.h"
#include "readout/calibration_dialog.h"
#include "readout/scale_choice.h"
#include "readout/window_scale.h"
#include "tests/support/main_form_fixture.h"
#include "tests/support/test_files.h"

namespace ombrax {

namespace {

// The parse result is dereferenced unchecked and the error text dropped, so pass only texts that
// parse, such as "25=25.3": sensor reading, then reference.
Calibration calibration_of(const char* text) {
    std::string error;
    return *Calibration::parse(text, error);
}

// The window's unit and calibration, kept in settings of the test's own.
class WindowScaleTest : public MainFormFixture {
  protected:
    // The folder has to exist before the settings file is written into it. `settings` only borrows
    // the object; `kept_` owns it.
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        kept_ = std::make_unique<QSettings>(
            QString::fromStdString((folder_ / "settings ü.ini").string()), QSettings::IniFormat);
        settings = kept_.get();
    }
    // The order matters: the form goes first as it works on the settings, then the QSettings
    // object, which writes pending changes when destroyed, and the folder last, or that write
    // could come after the removal.
    void TearDown() override {
        form.reset();
        kept_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The window started on 25.062 °C from here on.
    MainForm& window() {
        // Can be called again after form.reset() to start a second window on the same settings.
        // The answers are replaced only after start-up, with 0x0322 = 802, and 802 / 32 = 25.0625
        // °C.
        started_form();
        board.answers.clear();
        board.answer_words({0x0322});
        return *form;
    }

    std::filesystem::path folder_ = test_file_path("window scale");
    std::unique_ptr<QSettings> kept_;
};

TEST_F(WindowScaleTest, EveryTemperatureOfTheWindowFollowsTheUnitAndTheCalibration) {
    MainForm& w = window();
    const MainFormControls& c = controls();
    EXPECT_EQ(c.lblTemp->text(), "25.062");
    EXPECT_EQ(c.Label16->text(), "\u00B0C");
    EXPECT_FALSE(c.lblCalibrated->isVisibleTo(&w));

    // 25.0625 + 0.3 = 25.3625 °C is 77.6525 °F: ties to the even third.
    w.window_scale().set_calibration(calibration_of("25=25.3"));
    w.window_scale().set_unit(TemperatureUnit::fahrenheit);
    EXPECT_EQ(c.cmbUnit->currentText(), "\u00B0F");
    EXPECT_EQ(c.lblTemp->text(), "77.652");
    EXPECT_EQ(c.Label16->text(), "\u00B0F");
    EXPECT_EQ(c.lblHexVal->text(), "322");  // the register's texts stay the sensor's
    EXPECT_TRUE(c.lblCalibrated->isVisibleTo(&w));
    EXPECT_EQ(c.lblCalibrated->text(), "Calibrated: offset +0.300 \u00B0C");
    EXPECT_EQ(c.lblCalibration->text(), "Calibrated: offset +0.300 \u00B0C");

    EXPECT_EQ(c.Strip2->title(), "Ombrax Temperature (\u00B0F, calibrated)");
    EXPECT_EQ(c.lblTempRange->text(), "Graph Range (\u00B0F)");
    EXPECT_DOUBLE_EQ(c.Strip2->y_top(), 266.0);  // 130 and -55 °C
    EXPECT_DOUBLE_EQ(c.Strip2->y_bottom(), -67.0);
    // The range is centred on the corrected reading in the shown unit, so the top lies half of 30
    // °F above 77.652.
    c.Command1->click();  // Start: centred on the reading, 30 °F
    EXPECT_DOUBLE_EQ(c.Strip2->y_top(), 77.652f + 15.0);
    emit c.visual_timer->tick();
    EXPECT_FLOAT_EQ(*c.Strip2->latest_value(0), 77.652f);
    EXPECT_EQ(c.limits_gauge->caption(), " 77.652\u00B0F");
    // The gauge keeps °C (its limits are the alarms' limits) and is labelled in the unit.
    EXPECT_NEAR(c.limits_gauge->value(), 25.3625, 1e-3);
    EXPECT_EQ(c.limits_gauge->label_unit(), TemperatureUnit::fahrenheit);

    // The alarm sees the corrected reading against the gauge's limits, and tells it in °F.
    c.limits_gauge->set_upper_limit(25.0);
    // With a delay of 0 the first reading over the limit raises the alarm. setText does not emit
    // editingFinished, so the test emits it to have the field taken over.
    c.txtAlarmFor->setText(QStringLiteral("0"));
    emit c.txtAlarmFor->editingFinished();
    c.chkAlarmLimits->setChecked(true);
    w.comms().read_temperature();
    const QString banner = c.lblAlarmBanner->toolTip();
    // The time after "since" varies from run to run, so only the start and the end of the text are
    // compared. The limit of 25 °C reads 77 °F.
    EXPECT_TRUE(banner.startsWith(QStringLiteral("ALARM: Above the upper limit 77 \u00B0F since ")))
        << banner.toStdString();
    EXPECT_TRUE(banner.endsWith(QStringLiteral(": 77.652 \u00B0F"))) << banner.toStdString();

    // Kelvin without a calibration: the sensor's own reading again.
    w.window_scale().set_calibration(std::nullopt);
    // 25.0625 + 273.15 = 298.2125 K, shown as 298.212; with the 0.3 offset still applied it would
    // be 298.512.
    w.window_scale().set_unit(TemperatureUnit::kelvin);
    EXPECT_EQ(c.lblTemp->text(), "298.212");
    EXPECT_FALSE(c.lblCalibrated->isVisibleTo(&w));
    EXPECT_EQ(c.Strip2->title(), "Ombrax Temperature (K)");
    EXPECT_EQ(c.Strip2->point_count(0), 0u) << "points of another unit stay on the chart";
}

TEST_F(WindowScaleTest, TheUnitAndTheCalibrationAreKeptAndABadKeptOneIsNotApplied) {
    window();
    // setCurrentIndex alone does not emit activated, which Qt keeps for a user's choice, so the
    // test emits it. Index 0 comes second to cover the way back to °C, and K is left as the unit
    // to be kept.
    for (const int chosen : {1, 0, 2}) {  // °F, °C, K as the user chooses them
        controls().cmbUnit->setCurrentIndex(chosen);
        emit controls().cmbUnit->activated(chosen);
    }
    EXPECT_EQ(controls().Label16->text(), "K");
    form->window_scale().set_calibration(calibration_of("25=25.3,80=80.1"));
    form.reset();
    window();
    EXPECT_EQ(form->window_scale().scale().unit, TemperatureUnit::kelvin);
    EXPECT_EQ(form->window_scale().scale().calibration, calibration_of("25=25.3,80=80.1"));
    EXPECT_EQ(controls().cmbUnit->currentText(), "K");

    // The window is closed before the kept text is replaced, so the bad value is what the next
    // start finds. Both of its points have the sensor at 25, which fixes no line.
    form.reset();
    kept_->setValue(QStringLiteral("display/calibration"), QStringLiteral("25=25.3,25=26"));
    // Capturing begins before the window starts because the message is written during start-up.
    testing::internal::CaptureStderr();
    window();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ombrax-eval: the calibration kept in the settings is not applied: two points at "
              "one reading (25)\n");
    EXPECT_FALSE(form->window_scale().scale().calibration);
    EXPECT_EQ(controls().lblCalibration->text(), "No calibration");
}

TEST_F(WindowScaleTest, NeitherChangesWhileALogIsWritten) {
    window();
    file_dialog.answer = QString::fromStdString((folder_ / "run ü.xls").string());
    controls().MakeLog_CMD->click();
    // Without a running log the refusals below would prove nothing, so the test stops here if
    // logging is not on.
    ASSERT_TRUE(form->logging().tick().logging_on());
    controls().cmbUnit->setCurrentIndex(1);
    emit controls().cmbUnit->activated(1);
    controls().cmdCalibrate->click();
    EXPECT_EQ(form->window_scale().scale(), TemperatureScale{});
    // The refused choice is also taken back in the combo box, which would otherwise show °F over
    // readings in °C.
    EXPECT_EQ(controls().cmbUnit->currentText(), "\u00B0C");
    EXPECT_EQ(form->scale_choice().dialog(), nullptr);
    // One box for the unit and one for the calibration button. The count is asserted because
    // shown[0] is read next.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, ScaleChoice::logging_text());
}

TEST_F(WindowScaleTest, TheDialogTakesOneOrTwoPointsInTheUnitAndRefusesWhatMakesNoLine) {
    // Points are typed and listed in °F here, while the correction itself is worked out and shown
    // in °C.
    window().window_scale().set_unit(TemperatureUnit::fahrenheit);
    board.answers.clear();
    board.answer_words({0x0320});  // 25 °C, 77 °F
    controls().cmdCalibrate->click();
    CalibrationDialog* dialog = form->scale_choice().dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->points_text(), "No point taken.");

    dialog->reference().setText(QStringLiteral("warm"));
    EXPECT_FALSE(dialog->take_point());
    EXPECT_EQ(dialog->message(), "Type what the reference thermometer reads, as a number.");

    // (77.54 - 32) / 1.8 = 25.3, against a sensor at 25: one point gives a pure offset of 0.3.
    dialog->reference().setText(QStringLiteral("77.54"));  // 25.3 °C
    ASSERT_TRUE(dialog->take_point());
    EXPECT_EQ(dialog->line_text(), "Correction: offset +0.300 \u00B0C");
    EXPECT_EQ(dialog->points_text(), "Point 1: the sensor 77 \u00B0F, the reference 77.54 \u00B0F");

    // A second point at the same reading makes no line: refused, the first one kept.
    dialog->reference().setText(QStringLiteral("78"));
    EXPECT_FALSE(dialog->take_point());
    EXPECT_EQ(dialog->message(), "This point is not taken: two points at one reading (25).");
    // Nor does a gain outside 0.5 to 2.
    board.answers.clear();
    board.answer_words({0x0A00});  // 80 °C, 176 °F
    dialog->read_again();
    // With the first point kept, the gain would be (200 - 25.3) / (80 - 25), about 3.18.
    dialog->reference().setText(QStringLiteral("392"));  // 200 °C
    EXPECT_FALSE(dialog->take_point());
    EXPECT_TRUE(dialog->message().contains(QStringLiteral("outside 0.5 to 2")))
        << dialog->message().toStdString();

    // The refused point left room for this one: gain (80.1 - 25.3) / 55 = 0.9964, and offset 25.3
    // - 0.9964 * 25 = 0.391.
    dialog->reference().setText(QStringLiteral("176.18"));  // 80.1 °C
    ASSERT_TRUE(dialog->take_point());
    EXPECT_EQ(dialog->line_text(), "Correction: gain 0.9964, offset +0.391 \u00B0C");
    dialog->reference().setText(QStringLiteral("100"));
    EXPECT_FALSE(dialog->take_point());
    EXPECT_EQ(dialog->message(), "Two points are taken: clear them to take others.");

    dialog->accept();
    EXPECT_EQ(form->window_scale().scale().calibration, calibration_of("25=25.3,80=80.1"));
    EXPECT_EQ(form->scale_choice().dialog(), nullptr);

    // Cancelled, nothing changes; cleared and applied, the calibration is off.
    controls().cmdCalibrate->click();
    // Clearing touches only the dialog's own points; the window's calibration changes on accept.
    // The dialog is fetched anew after each click, since dialog() is null once one has closed.
    form->scale_choice().dialog()->clear_points();
    form->scale_choice().dialog()->reject();
    EXPECT_EQ(form->window_scale().scale().calibration, calibration_of("25=25.3,80=80.1"));
    controls().cmdCalibrate->click();
    form->scale_choice().dialog()->clear_points();
    form->scale_choice().dialog()->accept();
    EXPECT_FALSE(form->window_scale().scale().calibration);
}

}  // namespace

}  // namespace ombrax

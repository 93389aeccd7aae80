#pragma once

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ombrax {

class AppTimer;
class CircleShape;
class GraphicalCheckBox;
class LinearGauge;
class PacedLabel;
class RibbonToggle;
class StripChart;
class TabControl;
class ThreeDPanel;
class TimerGroup;

// Every control of the main window, under its design name. The window owns them (Qt parents);
// this struct only points at them. The controls of panel "Log to File" and of tab "Visual
// Display" stay null until they are built.
struct MainFormControls {
    TabControl* Main_Form_Tab = nullptr;

    // Tab "Main"
    QLabel* Image2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Command3 = nullptr;
    // The unit every temperature is shown in, and the calibration against a reference.
    QLabel* lblUnit = nullptr;  // "Unit:"
    QComboBox* cmbUnit = nullptr;
    QPushButton* cmdCalibrate = nullptr;
    QLabel* lblCalibration = nullptr;  // what calibration is on
    QLabel* lblCalibrated = nullptr;   // over every tab while one is on

    // Tab "Read/Write"
    ThreeDPanel* SSPanel38 = nullptr;  // "Bit Display"
    ThreeDPanel* SSPanel13 = nullptr;  // "Register Information"
    ThreeDPanel* SSPanel22 = nullptr;  // "Log to File"
    ThreeDPanel* SSPanel8 = nullptr;   // "Mode"
    ThreeDPanel* SSPanel4 = nullptr;   // "Power", hidden

    ThreeDPanel* SSPanel3 = nullptr;
    std::array<QLabel*, 14> bits{};  // bits[n] shows bit n
    CircleShape* Shape2 = nullptr;
    RibbonToggle* SSRibbon5 = nullptr;
    ThreeDPanel* SSPanel7 = nullptr;
    QLabel* continuous_reading_label = nullptr;
    AppTimer* Timer3 = nullptr;

    QLabel* Label3 = nullptr;
    QLabel* lblHexVal = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lblDecVal = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* lblTemp = nullptr;
    QLabel* Label16 = nullptr;

    QLabel* Label8 = nullptr;
    PacedLabel* Label14 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* Text1 = nullptr;
    GraphicalCheckBox* Check3 = nullptr;
    QPushButton* MakeLog_CMD = nullptr;
    AppTimer* Timer1 = nullptr;

    QRadioButton* optContinuous = nullptr;  // "Monitoring"
    QRadioButton* optOneShot = nullptr;     // "Power Down"

    QPushButton* cmdPower = nullptr;
    CircleShape* Shape1 = nullptr;
    QLabel* Label17 = nullptr;

    // Tab "Visual Display"
    LinearGauge* limits_gauge = nullptr;
    ThreeDPanel* SSPanel1 = nullptr;  // "Graph"
    ThreeDPanel* SSPanel2 = nullptr;  // "Averaging", hidden
    QPushButton* Command1 = nullptr;
    QLabel* lblAveTemp = nullptr;
    StripChart* Strip2 = nullptr;
    AppTimer* visual_timer = nullptr;

    QLabel* lblTempRange = nullptr;
    QLineEdit* txtRange = nullptr;
    QPushButton* cmdCenterGraph = nullptr;

    QLabel* Label10 = nullptr;
    QComboBox* cmbAverage = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtAverage = nullptr;
    QPushButton* cmdAverage = nullptr;

    // Its alarm, in the hidden panel's place: outside the gauge's limits, a board gone silent.
    ThreeDPanel* alarm_panel = nullptr;   // "Alarm"
    QCheckBox* chkAlarmLimits = nullptr;  // "Outside limits"
    QLineEdit* txtAlarmFor = nullptr;     // seconds the reading must stay out
    QCheckBox* chkAlarmSilent = nullptr;  // "No reading for"
    QLineEdit* txtSilentFor = nullptr;    // seconds
    QCheckBox* chkAlarmNotify = nullptr;  // "Desktop notice"
    QLabel* lblAlarmBanner = nullptr;     // over every tab while an alarm holds
};

// Builds the tab control with its three tabs and the controls of tabs "Main" and "Read/Write" at
// their design values inside `form`, but for panel "Log to File", which stays empty, as does the
// page of "Visual Display".
MainFormControls build_main_form_controls(QWidget& form, TimerGroup& timers);

// Builds the controls of panel "Log to File" and of tab "Visual Display".
void build_logging_and_graph_controls(QWidget& form, TimerGroup& timers, MainFormControls& c);

}  // namespace ombrax

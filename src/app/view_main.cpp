// ombrax-view: the log viewer. It opens the log named on its command line, or one chosen or
// dropped later; with --render it draws the log's first frame into a picture and ends, which is
// how scripts and the benchmark take the viewer's picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>

#include <cstdio>

#include "common/running_mark.h"
#include "common/zone_rules.h"
#include "controls/accessibility.h"
#include "controls/design_palette.h"
#include "controls/file_dialog.h"
#include "controls/qt_message_boxes.h"
#include "review/run_dates_dialog.h"
#include "viewer/review_window.h"

using namespace ombrax;

namespace {

// The dates given with --date answer the question when they are one a run; else it is asked.
class GivenRunDates final : public RunDatesQuestion {
  public:
    GivenRunDates(std::vector<std::string> given, RunDatesQuestion& otherwise)
        : given_(std::move(given)), otherwise_(otherwise) {}
    std::optional<std::vector<std::string>> ask(const QString& log_name,
                                                const std::vector<std::string>& offered) override {
        if (given_.size() == offered.size()) {
            return std::exchange(given_, {});
        }
        return otherwise_.ask(log_name, offered);
    }

  private:
    std::vector<std::string> given_;
    RunDatesQuestion& otherwise_;
};

}  // namespace

int main(int argc, char** argv) {
    const RunningMark running;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ombrix"));
    QApplication::setApplicationName(QStringLiteral("Ombrax Log Viewer"));
    QApplication::setApplicationVersion(QStringLiteral(OMBRAX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.ombrix.OmbraxEval"));
    QApplication::setPalette(design_palette());
    install_controls_accessibility();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows a log of the Ombrax evaluation program or of ombrax-cli (tab-separated "
        "or CSV) on a chart, follows it while it grows, measures between two "
        "cursors and exports any part of it."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption date_option(
        QStringLiteral("date"),
        QStringLiteral("A tab-separated log's date of the first entry of each run, once a run, in "
                       "order (else they are asked for)."),
        QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption render_option(
        QStringLiteral("render"),
        QStringLiteral("Draw the window with the log into this picture (PNG) and end."),
        QStringLiteral("PICTURE"));
    const QCommandLineOption size_option(QStringLiteral("size"),
                                         QStringLiteral("The window's size (default 1100x560)."),
                                         QStringLiteral("WIDTHxHEIGHT"));
    parser.addOptions({date_option, render_option, size_option});
    parser.addPositionalArgument(QStringLiteral("log"), QStringLiteral("The log to open."),
                                 QStringLiteral("[LOG]"));
    parser.process(app);

    std::vector<std::string> dates;
    for (const QString& date : parser.values(date_option)) {
        dates.push_back(date.toStdString());
    }
    QtMessageBoxes message_boxes;
    QtFileDialog file_dialog;
    RunDatesDialog run_dates_dialog;
    GivenRunDates run_dates(std::move(dates), run_dates_dialog);
    QSettings settings;
    SystemZoneRules zone;
    ReviewWindow window(
        ReviewWindowServices{message_boxes, file_dialog, run_dates, settings, zone});
    message_boxes.set_owner(&window);
    file_dialog.set_owner(&window);
    run_dates_dialog.set_owner(&window);
    if (parser.isSet(size_option)) {
        const QStringList sides = parser.value(size_option).split(QLatin1Char('x'));
        if (sides.size() == 2 && sides[0].toInt() > 0 && sides[1].toInt() > 0) {
            window.resize(sides[0].toInt(), sides[1].toInt());
        }
    }
    const QStringList logs = parser.positionalArguments();
    if (parser.isSet(render_option)) {
        if (logs.isEmpty() || !window.open(logs.constFirst())) {
            std::fprintf(stderr, "ombrax-view: nothing to render\n");
            return 1;
        }
        const QString picture = parser.value(render_option);
        if (!window.grab().save(picture, "PNG")) {
            std::fprintf(stderr, "ombrax-view: cannot write %s\n", qPrintable(picture));
            return 1;
        }
        return 0;
    }
    window.show();
    if (!logs.isEmpty()) {
        window.open(logs.constFirst());
    }
    return QApplication::exec();
}

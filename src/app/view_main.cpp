// ombrax-view: the log viewer. It opens the log named on its command line, or one chosen or
// dropped later; with --render it draws the log's first frame into a picture and ends, which is
// how scripts and the benchmark take the viewer's picture.
#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>

#include <cstdio>
#include <optional>

#include "common/running_mark.h"
#include "common/zone_rules.h"
#include "controls/accessibility.h"
#include "controls/design_palette.h"
#include "controls/file_dialog.h"
#include "controls/qt_message_boxes.h"
#include "review/note_question.h"
#include "review/run_dates_dialog.h"
#include "viewer/review_window.h"
#include "viewer/unattended_seams.h"
#include "viewer/view_picture.h"

using namespace ombrax;

namespace {

// The picture sizes --size takes: the window at its smallest, and no larger than a painter draws.
constexpr int kLargestSide = 10000;

// The options are members so that describe() can register them and main() can look them up by the
// same object rather than by a repeated name. An option with a third text, the value's name, takes
// a value; difference and histogram have none and are plain flags.
struct ViewerOptions {
    QCommandLineOption date{QStringLiteral("date"),
                            QStringLiteral("A tab-separated log's date of the first entry of each "
                                           "run, once a run, in order (else they are asked for)."),
                            QStringLiteral("YYYY-MM-DD")};
    QCommandLineOption render{
        QStringLiteral("render"),
        QStringLiteral("Draw the window with the logs into this picture (PNG, or SVG for a name "
                       "ending in .svg) and end: status 1, with a line on standard error, when a "
                       "log cannot be shown."),
        QStringLiteral("PICTURE")};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("The window's size (default 1100x560)."),
                            QStringLiteral("WIDTHxHEIGHT")};
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral("The view from this time, as the log's rows show it."),
                            QStringLiteral("YYYY-MM-DD hh:mm:ss")};
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("The view up to this time."),
                          QStringLiteral("YYYY-MM-DD hh:mm:ss")};
    QCommandLineOption cursor_a{QStringLiteral("cursor-a"),
                                QStringLiteral("Cursor A on the entry nearest this time."),
                                QStringLiteral("YYYY-MM-DD hh:mm:ss")};
    QCommandLineOption cursor_b{QStringLiteral("cursor-b"),
                                QStringLiteral("Cursor B on the entry nearest this time."),
                                QStringLiteral("YYYY-MM-DD hh:mm:ss")};
    QCommandLineOption difference{
        QStringLiteral("difference"),
        QStringLiteral("The first log less the second, in a strip under the chart.")};
    QCommandLineOption histogram{
        QStringLiteral("histogram"),
        QStringLiteral("The histogram of the stretch the figures are of.")};
    QCommandLineOption unit{QStringLiteral("unit"),
                            QStringLiteral("Show the temperatures in C, F or K (else in the unit "
                                           "last chosen in the window)."),
                            QStringLiteral("C|F|K")};
    QCommandLineOption calibration{
        QStringLiteral("calibration"),
        QStringLiteral("Correct logs written without a calibration, for their display: pairs of "
                       "the sensor's reading and a reference's, in degrees C."),
        QStringLiteral("S=R[,S=R]")};
    QCommandLineOption average{QStringLiteral("average"),
                               QStringLiteral("A moving average over this many seconds."),
                               QStringLiteral("SECONDS")};
};

// Sets up both parsers in main(), so that the pass without a display and the pass with one accept
// the same words.
void describe(QCommandLineParser& parser, const ViewerOptions& options) {
    parser.setApplicationDescription(QStringLiteral(
        "Shows a log of the Ombrax evaluation program or of ombrax-cli (tab-separated "
        "or CSV) on a chart, follows it while it grows, measures between two "
        "cursors and exports any part of it."));
    parser.addHelpOption();
    parser.addVersionOption();
    // An option added to ViewerOptions must be listed here too, or the parser refuses it as
    // unknown. The help text shows the options in this order.
    parser.addOptions({options.date, options.render, options.size, options.from, options.to,
                       options.cursor_a, options.cursor_b, options.difference, options.histogram,
                       options.average, options.unit, options.calibration});
    parser.addPositionalArgument(
        QStringLiteral("log"),
        QStringLiteral("The log to open; those after it are drawn with it, compared (a tab log "
                       "takes its --date values after those of the logs before it)."),
        QStringLiteral("[LOG...]"));
}

// Hands back status 2 for main() to return, which keeps a wrong command line apart from status 1,
// a log or picture that failed.
int usage_error(const QString& message) {
    std::fprintf(stderr, "ombrax-view: %s\nTry 'ombrax-view --help'.\n", qPrintable(message));
    return 2;
}

// "1280x960" within the window's smallest size and kLargestSide; none for another text.
std::optional<QSize> size_of(const QString& text, QSize smallest) {
    // "1280x960" gives two parts; "1280" gives one and "1x2x3" three, and both are refused before
    // the parts are indexed.
    const QStringList sides = text.split(QLatin1Char('x'));
    bool wide = false;
    bool high = false;
    if (sides.size() != 2) {
        return std::nullopt;
    }
    // toInt gives 0 for text that is no number, so the two flags tell "not a number" apart from a
    // size that is merely too small.
    const QSize size(sides[0].toInt(&wide), sides[1].toInt(&high));
    // Both limits are themselves allowed: a side of 10000 is taken, one of 10001 is not.
    if (!wide || !high || size.width() < smallest.width() || size.height() < smallest.height() ||
        size.width() > kLargestSide || size.height() > kLargestSide) {
        return std::nullopt;
    }
    return size;
}

}  // namespace

// Reads the words twice: first for help, version and mistakes, then for the run itself. After that
// it either draws the picture and returns without an event loop, or shows the window and runs
// until it is closed. Status 0 is success, 1 a log or picture that failed, 2 a usage error.
int main(int argc, char** argv) {
    const RunningMark running;
    // The words are read before a display is needed: --help and a usage error need none.
    {
        // Qt allows one application object at a time, so this one lives in a block of its own and
        // is gone before the QApplication is made.
        QCoreApplication words(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Ombrax Log Viewer"));
        QCoreApplication::setApplicationVersion(QStringLiteral(OMBRAX_VERSION));
        QCommandLineParser parser;
        const ViewerOptions options;
        describe(parser, options);
        // parse() only reports a mistake, where process() would end the program itself with status
        // 1. For the same reason help and version are answered by hand below.
        if (!parser.parse(QCoreApplication::arguments())) {
            return usage_error(parser.errorText());
        }
        if (parser.isSet(QStringLiteral("help"))) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            std::printf("%s %s\n", "ombrax-view", OMBRAX_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    // The names must be set before the QSettings below is made, since a QSettings without
    // arguments finds its storage by them.
    QApplication::setOrganizationName(QStringLiteral("Ombrix"));
    QApplication::setApplicationName(QStringLiteral("Ombrax Log Viewer"));
    QApplication::setApplicationVersion(QStringLiteral(OMBRAX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.ombrix.OmbraxEval"));
    QApplication::setPalette(design_palette());
    install_controls_accessibility();

    QCommandLineParser parser;
    const ViewerOptions options;
    describe(parser, options);
    // Unknown options and missing values were already turned away with status 2 by the first pass.
    parser.process(app);
    const bool rendering = parser.isSet(options.render);

    std::vector<std::string> dates;
    // values() keeps the order of the command line, which matters because the dates are matched to
    // the runs in turn.
    for (const QString& date : parser.values(options.date)) {
        dates.push_back(date.toStdString());
    }
    // These are declared before the window that is given them, so they are destroyed after it.
    QtMessageBoxes message_boxes;
    StandardErrorMessages said_on_standard_error;
    QtFileDialog file_dialog;
    RunDatesDialog run_dates_dialog;
    NoteDialog note_dialog;
    // A picture drawn for a script asks nobody: what would be a box is a line on standard error.
    GivenRunDates run_dates(std::move(dates), rendering ? nullptr : &run_dates_dialog);
    QSettings settings;
    SystemZoneRules zone;
    ReviewWindow window(ReviewWindowServices{
        rendering ? static_cast<MessageBoxes&>(said_on_standard_error) : message_boxes, file_dialog,
        run_dates, settings, zone, note_dialog});
    // The owners can only be set now: the window needs these objects to be built, and they need
    // the finished window as their parent.
    message_boxes.set_owner(&window);
    file_dialog.set_owner(&window);
    run_dates_dialog.set_owner(&window);
    note_dialog.set_owner(&window);
    if (parser.isSet(options.size)) {
        // Takes the larger of the two minimums for each side by itself: a hint of 900x400 and a
        // minimum of 800x500 give 900x500.
        const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
        const std::optional<QSize> size = size_of(parser.value(options.size), smallest);
        if (!size) {
            return usage_error(QStringLiteral("--size %1 is not WIDTHxHEIGHT from %2x%3 to %4x%4")
                                   .arg(parser.value(options.size))
                                   .arg(smallest.width())
                                   .arg(smallest.height())
                                   .arg(kLargestSide));
        }
        window.resize(*size);
    }
    const QStringList logs = parser.positionalArguments();
    // Starts true so that a missing --average, which stands for 0 seconds, passes the check. The
    // flag is needed because "abc" would also read as 0, a value within the range.
    bool seconds_read = true;
    const int average_seconds =
        parser.isSet(options.average) ? parser.value(options.average).toInt(&seconds_read) : 0;
    if (!seconds_read || average_seconds < 0 || average_seconds > 86'400) {
        return usage_error(QStringLiteral("--average %1 is not a number of seconds from 0 to 86400")
                               .arg(parser.value(options.average)));
    }
    if (parser.isSet(options.unit)) {
        const std::optional<TemperatureUnit> unit =
            temperature_unit_named(parser.value(options.unit).toStdString());
        if (!unit) {
            return usage_error(
                QStringLiteral("--unit %1 is not C, F or K").arg(parser.value(options.unit)));
        }
        window.show_in_unit(*unit, false);
    }
    if (parser.isSet(options.calibration)) {
        // An empty answer means the pairs were taken; otherwise it is the reason they were not.
        // This comes before any log is opened.
        if (const QString wrong = window.calibrate_display(parser.value(options.calibration));
            !wrong.isEmpty()) {
            return usage_error(QStringLiteral("--calibration: ") + wrong);
        }
    }
    // The values go in by position, and the first four are all texts, so a swapped pair would
    // still compile.
    const ViewRequest request{parser.value(options.from),
                              parser.value(options.to),
                              parser.value(options.cursor_a),
                              parser.value(options.cursor_b),
                              parser.isSet(options.difference),
                              parser.isSet(options.histogram),
                              average_seconds};
    if (rendering) {
        if (logs.isEmpty()) {
            return usage_error(QStringLiteral("--render needs a log"));
        }
        for (qsizetype index = 0; index < logs.size(); ++index) {
            // The first log is opened and the rest are added to it: for a, b and c that is
            // open(a), add(b), add(c). The first failure ends the run, so no picture is made of
            // only some of the logs.
            if (!(index == 0 ? window.open(logs[index]) : window.add(logs[index]))) {
                return 1;  // what was wrong is on standard error
            }
        }
        for (const std::string& line : window.lines_left_out()) {
            std::fprintf(stderr, "ombrax-view: %s\n", line.c_str());
        }
        // Counted only after all logs are in, since opening them is what uses the dates up. Three
        // dates for logs with two runs leave 1. It is a notice only, and the picture is still
        // drawn.
        if (run_dates.left_over() > 0) {
            std::fprintf(stderr, "ombrax-view: %zu --date left over: the logs have fewer runs\n",
                         run_dates.left_over());
        }
        // The request comes after the logs because its times and cursors refer to their entries.
        // One that cannot be met counts as a usage error, status 2.
        const QString wrong = window.show_request(request);
        if (!wrong.isEmpty()) {
            return usage_error(wrong);
        }
        const QString picture = parser.value(options.render);
        // An empty text means the picture was written.
        const QString error = ViewPicture::save(window, picture);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "ombrax-view: cannot write %s: %s\n", qPrintable(picture),
                         qPrintable(error));
            return 1;
        }
        return 0;
    }
    window.show();
    for (const QString& log : logs) {
        // The result is not looked at: a log that fails does not keep the later ones from being
        // tried, and the window stays open.
        window.add(log);  // the first is opened
    }
    // Unlike with --render, a request that cannot be met does not end the program but is told in a
    // box. Without a log nothing is said, as there are no entries yet for the times to refer to.
    if (const QString wrong = window.show_request(request); !wrong.isEmpty() && !logs.isEmpty()) {
        message_boxes.show(wrong, MessageIcon::Warning);
    }
    return QApplication::exec();
}

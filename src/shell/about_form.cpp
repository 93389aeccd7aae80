/*
 * Builds the fixed-size About dialog entirely in its constructor. The dialog's size, palette and
 * font are set first; the child widgets are then placed by pixel coordinates, some of them
 * measured from the dialog's own width and height. The children have the dialog as their parent,
 * which deletes them.
 */
#include "shell/about_form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "controls/design_palette.h"
#include "shell/artwork.h"
#include "shell/design_units.h"

namespace ombrax {

// With CustomizeWindowHint, Qt adds no default title bar parts, so the title, system menu and
// close button are asked for one by one.
AboutForm::AboutForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Ombrax Evaluation Software"));
    // Has to come before the width() and height() calls below, which place the separator and the
    // OK button from the right and bottom edges.
    setFixedSize(twips_to_pixels(5100), twips_to_pixels(3390));
    setPalette(design_palette());
    setFont(ms_sans_serif_font(8.25));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    // The picture is drawn for the pixel ratio in force at this moment and measures 51 x 144
    // logical units, like the label. setScaledContents() then fits it into the area inside the box
    // frame.
    picture->setPixmap(about_picture(devicePixelRatioF()));
    picture->setScaledContents(true);
    picture->setFrameShape(QFrame::Box);
    picture->setGeometry(8, 8, 51, 144);

    auto* title = new QLabel(this);  // no code fills the title and version lines
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(ms_sans_serif_font(8.25, true));
    title->setGeometry(72, 8, 256, 16);
    auto* version = new QLabel(this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setGeometry(72, 26, 256, 16);

    auto* description = new QLabel(
        QStringLiteral("Reads, shows, plots and logs the temperature of the Ombrix digital "
                       "temperature sensor on its USB evaluation board."),
        this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    description->setGeometry(72, 46, 256, 58);
    auto* author = new QLabel(QStringLiteral("Ombrax evaluation software team"), this);
    author->setObjectName(QStringLiteral("lblAuthor"));
    author->setGeometry(72, 108, 256, 16);

    auto* separator = new QFrame(this);  // etched: a grey line over a white one
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(6, 158, width() - 12, 2);

    auto* warning_caption = new QLabel(QStringLiteral("Warning: "), this);
    warning_caption->setObjectName(QStringLiteral("lblDisclaimerCaption"));
    warning_caption->setFont(ms_sans_serif_font(8.25, true));
    warning_caption->setGeometry(8, 166, 60, 16);
    auto* warning = new QLabel(QStringLiteral("Evaluation use only; no warranty of any kind.\n"
                                              "Not for safety-related or life-support use."),
                               this);
    warning->setObjectName(QStringLiteral("lblDisclaimer"));
    warning->setWordWrap(true);
    warning->setGeometry(8, 182, 240, 40);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // 80 wide and 88 from the right edge leaves a margin of 8; 24 high and 32 from the bottom edge
    // leaves the same.
    ok->setGeometry(width() - 88, height() - 32, 80, 24);
    ok->setDefault(true);  // Enter presses it; Esc rejects the dialog, which closes it too
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}

}  // namespace ombrax

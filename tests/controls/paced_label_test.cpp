#include "controls/paced_label.h"

#include <gtest/gtest.h>
#include <QEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace ombrax {

namespace {

// Counts the label's paints.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

TEST(PacedLabel, TakesEveryCaptionAtOnceButShowsThemAtMostOnceAPeriod) {
    PacedLabel label(QStringLiteral("0"));
    label.resize(80, 20);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    PaintCounter counter;
    label.installEventFilter(&counter);

    // 200 captions as fast as the event loop turns (the log's count at delay 0 comes every
    // 5 ms).
    int next = 1;
    QEventLoop entering;
    QTimer entries;
    entries.setInterval(0);
    QObject::connect(&entries, &QTimer::timeout, &label, [&] {
        label.setText(QString::number(next));
        EXPECT_EQ(label.text(), QString::number(next));  // the caption, at once
        if (++next > 200) {
            entries.stop();
            entering.quit();
        }
    });
    QElapsedTimer took;
    took.start();
    entries.start();
    entering.exec();
    ASSERT_TRUE(QTest::qWaitFor([&] { return label.shown_text() == QStringLiteral("200"); }, 5000));
    QTest::qWait(0);
    // At most one paint a period, and one more at the start and the end.
    const int most = static_cast<int>(took.elapsed() / PacedLabel::kDefaultPeriodMs) + 2;
    EXPECT_LE(counter.paints, most) << "over " << took.elapsed() << " ms";
    EXPECT_GE(counter.paints, 1);
}

TEST(PacedLabel, AHiddenLabelShowsNothingUntilItComesIntoView) {
    QWidget page;
    page.resize(100, 40);
    auto* label = new PacedLabel(QStringLiteral("0"), &page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    label->hide();
    for (int count = 1; count <= 50; ++count) {
        label->setText(QString::number(count));
    }
    EXPECT_FALSE(label->showing_pending());
    EXPECT_EQ(label->shown_text(), QStringLiteral("0"));
    EXPECT_EQ(label->text(), QStringLiteral("50"));
    label->show();
    EXPECT_EQ(label->shown_text(), QStringLiteral("50"));
}

}  // namespace

}  // namespace ombrax

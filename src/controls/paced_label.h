#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QString>
#include <QTimer>

namespace ombrax {

// A label whose caption may change far more often than a screen can show it (a count that
// follows every log entry): each caption is taken at once and read back by text(), but shown
// (painted, and told to assistive technology as the label's new name) at most once a period,
// and only while the label is visible; a label coming into view shows its latest caption.
// setText() and text() stand in for QLabel's own, which are not virtual: call them through a
// PacedLabel pointer.
class PacedLabel : public QLabel {
    Q_OBJECT

  public:
    static constexpr int kDefaultPeriodMs = 50;  // 20 times a second

    explicit PacedLabel(const QString& caption, QWidget* parent = nullptr,
                        int period_ms = kDefaultPeriodMs);

    void setText(const QString& caption);
    QString text() const { return caption_; }
    // The caption on screen now.
    QString shown_text() const { return QLabel::text(); }
    // A caption waits for the period to be over.
    bool showing_pending() const { return pending_.isActive(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void show_caption();

    QString caption_;
    int period_ms_;
    QTimer pending_;  // shows the caption when the period since the last is over
    QElapsedTimer since_shown_;
};

}  // namespace ombrax

#pragma once

#include <QString>
#include <QWidget>
#include <vector>

class QTabBar;

namespace ombrax {

// Captioned tabs in one row at the top, sharing the width equally, over a framed page area.
// Each page covers the whole control, tab strip included, because the controls on a page are
// placed relative to the whole control (they start below the strip). Only the current page is
// shown.
class TabControl : public QWidget {
    Q_OBJECT

  public:
    explicit TabControl(QWidget* parent = nullptr);

    // Adds a tab and returns its page, to be the parent of the tab's controls.
    QWidget* add_tab(const QString& caption);
    int current_index() const;
    // Changes the tab from code: tab_clicked() is not emitted.
    void set_current_index(int index);
    QTabBar* tab_bar() const { return tab_bar_; }
    QWidget* page(int index) const;
    int count() const { return static_cast<int>(pages_.size()); }

  signals:
    // The user brought another tab to the front; current_index() is already the new one.
    void tab_clicked(int previous_index);
    // The mouse moved over the tab strip or over a page where no control lies.
    void mouse_moved();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void on_current_changed(int index);
    void lay_out();
    int strip_height() const;

    QTabBar* tab_bar_;
    std::vector<QWidget*> pages_;
    int shown_index_ = -1;
    bool changing_from_code_ = false;
};

}  // namespace ombrax

#pragma once

class QLabel;

namespace ombrax {

class AppTimer;
class RegisterDisplay;
class RibbonToggle;
class TabControl;
class TemperatureGraph;
class UsbComms;

// Which periodic work runs on which tab. Entering any tab stops the continuous reading;
// "Read/Write" also pauses the graph, switches the continuous reading off and refreshes the
// readout; "Visual Display" resumes a started graph, resets the chart on its first entry and
// updates the gauge. The graph goes on behind "Main"; logging is never touched here.
class TabSwitching {
  public:
    static constexpr int kMainTab = 0;
    static constexpr int kReadWriteTab = 1;
    static constexpr int kVisualDisplayTab = 2;

    struct Parts {
        TabControl& tabs;
        AppTimer& continuous_timer;  // the one-second continuous reading
        AppTimer& graph_timer;       // the 50 ms graph
        RibbonToggle& continuous_toggle;
        QLabel& continuous_label;
        UsbComms& comms;
        RegisterDisplay& register_display;
        TemperatureGraph& graph;
    };

    explicit TabSwitching(Parts parts);

    // The user brought another tab to the front: acts on the tab now in front.
    void tab_clicked();

    bool graph_tab_visited() const { return graph_tab_visited_; }

  private:
    Parts parts_;
    bool graph_tab_visited_ = false;
};

}  // namespace ombrax

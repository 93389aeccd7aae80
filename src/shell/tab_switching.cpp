#include "shell/tab_switching.h"

#include <QLabel>

#include "board/usb_comms.h"
#include "controls/app_timer.h"
#include "controls/ribbon_toggle.h"
#include "controls/tab_control.h"
#include "graph/temperature_graph.h"
#include "readout/register_display.h"

namespace ombrax {

TabSwitching::TabSwitching(Parts parts) : parts_(parts) {
    QObject::connect(&parts_.tabs, &TabControl::tab_clicked, &parts_.tabs,
                     [this] { tab_clicked(); });
}

void TabSwitching::tab_clicked() {
    switch (parts_.tabs.current_index()) {
        case kMainTab:
            // A started graph goes on reading and plotting behind this tab.
            parts_.continuous_timer.set_enabled(false);
            break;
        case kReadWriteTab:
            parts_.continuous_timer.set_enabled(false);
            parts_.graph_timer.set_enabled(false);
            // Continuous reading is never resumed by itself: the user switches it on again.
            parts_.continuous_toggle.set_value(false);
            parts_.continuous_label.setText(QStringLiteral("Continuous Reading is Off"));
            parts_.comms.read_temperature();  // for its register word
            parts_.register_display.refresh_register_display();
            break;
        case kVisualDisplayTab:
            parts_.continuous_timer.set_enabled(false);
            // A stopped graph's timer is enabled with interval 0: it still does not tick.
            parts_.graph_timer.set_enabled(parts_.graph.graph_started());
            if (!graph_tab_visited_) {
                parts_.graph.reset_chart();
            }
            parts_.graph.update_gauge();
            graph_tab_visited_ = true;
            break;
        default:
            break;
    }
}

}  // namespace ombrax

#pragma once

namespace ombrax {

// Makes the strip chart and the gauge known to assistive technology: the chart as a chart
// named "Temperature chart", the gauge as a read-only value named "Temperature gauge".
// Safe to call more than once.
void install_graph_accessibility();

}  // namespace ombrax

#pragma once

namespace ombrax {

// Registers how our own widgets present themselves to assistive tools: panels as groups named by
// their caption, circle shapes as graphics described by their colour, the graphical check box
// with its ticked and greyed states, and plain top-level widgets as windows. Call once after the
// QApplication exists.
void install_controls_accessibility();

}  // namespace ombrax

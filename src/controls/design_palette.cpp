#include "controls/design_palette.h"

#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace ombrax {

QPalette design_palette() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion != nullptr ? fusion->standardPalette() : QPalette(QColor(0xef, 0xef, 0xef));
}

}  // namespace ombrax

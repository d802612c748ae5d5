#include "tests/support/gui/OneMeter.h"

#include "meters/AccessList.h"
#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

namespace TestUtil {

void saveOneMeter(QWidget *meterAccess) {
    const QStringList cells{"Y", "0x2C2D", "0x12345678", "1", "7"};
    auto *grid = meterAccess->findChild<ColumnGrid *>(QStringLiteral("ASG"));
    for (int c = 0; c < cells.size(); ++c)
        grid->setCellText(1, AccessGrid::column(c), cells[c]);
    grid->setCellText(1, AccessGrid::column(AccessKeyEnable), QStringLiteral("N"));
    meterAccess->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
}

} // namespace TestUtil

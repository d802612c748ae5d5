#include "checks/SwitchedOffRowWarnings.h"

#include "texts/LanguageTable.h"
#include "meters/AccessList.h"
#include "meters/AccessValidation.h"

QStringList switchedOffRowWarnings(const QByteArray &bytes) {
    QList<AccessRow> rows;
    QList<int> numbers;
    // The rows the image build takes, numbered as in the file; a file cut short by a failure still
    // names the rows read before it.
    if (QString error; !accessListForImage(bytes, &rows, &numbers, &error) && rows.isEmpty())
        return {};
    QList<int> fileRows;
    for (int row : switchedOffMeterRows(rows))
        fileRows << numbers.value(row - 1, row);
    if (fileRows.isEmpty())
        return {};
    return {switchedOffRowsText(LanguageTable::english(), fileRows)};
}

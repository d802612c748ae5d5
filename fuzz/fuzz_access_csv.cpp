// Any bytes as a CSV file of meters, read as the import reads it. Rows the import would save are
// written out again and must read back as the same rows.
#include "texts/LanguageTable.h"
#include "meters/AccessCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<AccessCsv::Meter> meters;
    QStringList problems;
    if (!AccessCsv::readMeters(bytes, &meters, &problems)) {
        if (problems.isEmpty())
            __builtin_trap();
        return 0;
    }
    static const LanguageTable texts = [] {
        LanguageTable table;
        table.loadDefaults();
        return table;
    }();
    QList<AccessRow> rows;
    if (!AccessCsv::combine({}, meters, texts, &rows, &problems))
        return 0;
    if (rows.size() > AccessMaxRows)
        __builtin_trap();
    QByteArray xml;
    if (!accessListBytes(rows, &xml, nullptr))
        return 0;
    QByteArray csv;
    QString error;
    if (!AccessCsv::toCsv(rows, true, &csv, &error))
        __builtin_trap();
    QList<AccessCsv::Meter> again;
    if (!AccessCsv::readMeters(csv, &again, &problems) || again.size() != rows.size())
        __builtin_trap();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (again.at(i).row != rows.at(i))
            __builtin_trap();
    }
    return 0;
}

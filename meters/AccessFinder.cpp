#include "meters/AccessFinder.h"

#include "base/ReadIntegerText.h"
#include "meters/AccessHints.h"
#include "wmbus/MeterIdentity.h"

#include <algorithm>
#include <optional>

namespace AccessFinder {

namespace {

// A cell as sorting compares it: a number, else its text (empty last).
struct SortKey {
    std::optional<qint64> number;
    QString text;
};

SortKey sortKey(const QString &cell) {
    const QString trimmed = cell.trimmed();
    return {readIntegerText64(trimmed), trimmed};
}

// Whether `a` goes before `b`.
bool before(const SortKey &a, const SortKey &b) {
    if (a.number && b.number)
        return *a.number < *b.number;
    if (a.number != std::nullopt || b.number != std::nullopt)
        return a.number.has_value();
    if (a.text.isEmpty() != b.text.isEmpty())
        return b.text.isEmpty();
    return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
}

} // namespace

bool matches(const AccessRow &row, const QString &text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return true;
    if (AccessHints::isBlankRow(row))
        return false;
    QStringList candidates{row[AccessManufacturerId], row[AccessAddress], row[AccessMnemonic]};
    if (const auto code = readIntegerText64(row[AccessManufacturerId].trimmed());
        code && *code >= 0 && *code <= 0xFFFF)
        candidates << MeterIdentity::manufacturerLetters(quint16(*code));
    if (const auto address = readIntegerText64(row[AccessAddress].trimmed());
        address && *address >= 0 && *address <= 0xFFFFFFFF)
        candidates << MeterIdentity::printedId(quint32(*address));
    return std::any_of(candidates.cbegin(), candidates.cend(), [&](const QString &candidate) {
        return candidate.contains(wanted, Qt::CaseInsensitive);
    });
}

QList<int> sortedOrder(const QList<AccessRow> &rows, int cell) {
    QList<int> order;
    QList<int> blank;
    for (int i = 0; i < int(rows.size()); ++i)
        (AccessHints::isBlankRow(rows.at(i)) ? blank : order) << i;
    if (cell >= 0 && cell < AccessColumnCount) {
        QList<SortKey> keys;
        for (const AccessRow &row : rows)
            keys << sortKey(row[cell]);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return before(keys.at(a), keys.at(b)); });
    }
    return order + blank;
}

} // namespace AccessFinder

// Any bytes as a .lng file: decoding, line splitting and every line rule.
#include "texts/LanguageTable.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    LanguageTable table;
    table.loadDefaults();
    table.applyText(LanguageTable::decode(bytes));
    if (table.size() != LanguageTable::DefaultCount)
        __builtin_trap();
    for (const QString &line : LanguageTable::splitLines(LanguageTable::decode(bytes))) {
        const LanguageLine parsed = LanguageTable::parseLine(line);
        if (parsed.kind == LanguageLine::Entry &&
            (parsed.index < 0 || parsed.index >= LanguageTable::DefaultCount))
            __builtin_trap();
        (void)LanguageTable::describe(parsed);
    }
    return 0;
}

#pragma once

#include "meters/AccessList.h"
#include "wmbus/AesBlock.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class LanguageTable;

// What the wM-Bus Access grid takes from a telegram and says about it, without a window.
namespace TelegramCells {

// The Manufacturer ID, Address, Version and Device Type cells for the meter that sent the telegram
// in `text` (hex), in the list's text form ("0x2C2D", "0x75175732", "0x1B", "0x16"); nothing when
// the text is not a telegram (*error then says why).
[[nodiscard]] std::optional<QStringList> idCellTexts(QStringView text, QString *error = nullptr);

// The hint shown on a Manufacturer ID cell (its three letters) or a Device Type cell (the medium);
// empty for other columns and for texts that are no number in range.
[[nodiscard]] QString idCellHint(const LanguageTable &texts, int accessColumn, QStringView text);

// In plain words, for each telegram line of `text`: which meter sent it, whether it is the meter
// of the row (number `rowNumber`, counting from 1), whether the row's key opens it and, when it is
// open (or not encrypted), the meter's main readings, in the language of `texts` (the reasons the
// telegram reader gives stay English). A compact frame is read with the layout of a full frame
// earlier in the text.
[[nodiscard]] QString keyCheckReport(const LanguageTable &texts, const AccessRow &row, int rowNumber,
                                     const QString &text);

// The report and, for the telegrams whose records were read, every record (the answer's details,
// empty when none was read).
struct KeyCheckAnswer {
    QString report;
    QString details;
};
[[nodiscard]] KeyCheckAnswer keyCheckAnswer(const LanguageTable &texts, const AccessRow &row, int rowNumber,
                                            const QString &text);

// What "Fill from telegram..." will do with the first telegram of `text`: the ids the row takes,
// the medium and what the meter measures (its main reading's quantity when the telegram can be
// read with `key` or without one, else the medium's usual one); empty when it is no telegram.
[[nodiscard]] QString fillPreview(const LanguageTable &texts, const QString &text,
                                  const std::optional<AesKey> &key);

} // namespace TelegramCells

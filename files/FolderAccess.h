#pragma once

#include <QString>

class LanguageTable;

#include <optional>

// Whether the program can write into a folder, and how it says so when it cannot.
namespace FolderAccess {

// Nothing when a file can be created in `dir`; else the system's reason (the folder is missing,
// permission denied, a read-only file system...). The probe file is removed again.
[[nodiscard]] std::optional<QString> writeFailure(const LanguageTable &texts, const QString &dir);

// The one message for a folder that cannot be written: which folder, why, and what is lost.
[[nodiscard]] QString message(const LanguageTable &texts, const QString &dir, const QString &reason);

// message() for the first of `dirs` that cannot be written; empty when all can.
[[nodiscard]] QString firstProblem(const LanguageTable &texts, std::initializer_list<QString> dirs);

} // namespace FolderAccess

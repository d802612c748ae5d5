#pragma once

#include "report/PdfFunctions.h"

#include <QByteArray>
#include <QString>

class QCoreApplication;

// Where the PDF writer comes from: linked into the program (the windows register it before main())
// or the module talven_pdf beside talvencfg-cli, loaded on first use and kept loaded.
namespace PdfRenderer {

void useLinked(const PdfFunctions *functions);
// The functions; null with the reason in *why when the module cannot be loaded.
[[nodiscard]] const PdfFunctions *functions(QString *why = nullptr);
// For talvencfg-cli before it has an application object: a QGuiApplication made by the module, or
// null (no module, no platform) so that the caller makes its QCoreApplication.
[[nodiscard]] QCoreApplication *createApplication(int &argc, char **argv);
// The PDF of `html`; false with the reason when there is no writer or it failed.
[[nodiscard]] bool render(const QString &html, const QString &title, const QString &pageTemplate, bool letter,
                          QByteArray *pdf, QString *error);

} // namespace PdfRenderer

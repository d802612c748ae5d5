#include "report/PdfRenderer.h"

#include "base/Error.h"
#include "base/ProductInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <atomic>

namespace {

std::atomic<const PdfFunctions *> linkedFunctions{nullptr};

// The folder of the running program, also before the application object exists.
QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#if defined(Q_OS_LINUX)
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
#else
    return QFileInfo(QCoreApplication::arguments().value(0)).absolutePath();
#endif
}

struct LoadedModule {
    const PdfFunctions *functions = nullptr;
    QString error;
};

const LoadedModule &loadedModule() {
    static const LoadedModule loaded = [] {
        LoadedModule result;
        const QString path =
            QDir(programFolder())
                .filePath(QLatin1String(PdfModuleFolder) + u'/' + QLatin1String(PdfModuleName));
        QLibrary library(path);
        if (!library.load()) {
            result.error = QStringLiteral("the module %1 could not be loaded (%2)")
                               .arg(QDir::toNativeSeparators(path), library.errorString());
            return result;
        }
        const auto entry = reinterpret_cast<PdfFunctionsEntry>(library.resolve(PdfFunctionsSymbol));
        const PdfFunctions *functions = entry ? entry() : nullptr;
        if (!functions || functions->version != PdfFunctionsVersion || !functions->render ||
            !functions->createApplication) {
            result.error = QStringLiteral("the module %1 is not the one of this program's version")
                               .arg(QDir::toNativeSeparators(path));
            return result;
        }
        result.functions = functions;
        return result;
    }();
    return loaded;
}

void appendTo(void *context, const char *data, size_t size) {
    static_cast<QByteArray *>(context)->append(data, qsizetype(size));
}

QByteArray logoPng() {
    QFile file(QStringLiteral(":/report/logo.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Outside any namespace, as Q_INIT_RESOURCE needs: the logo lives in this static library.
static void initReportResources() {
    Q_INIT_RESOURCE(report);
}

namespace PdfRenderer {

void useLinked(const PdfFunctions *functions) {
    linkedFunctions.store(functions, std::memory_order_release);
}

const PdfFunctions *functions(QString *why) {
    if (const PdfFunctions *linked = linkedFunctions.load(std::memory_order_acquire))
        return linked;
    const LoadedModule &module = loadedModule();
    if (!module.functions && why)
        *why = module.error;
    return module.functions;
}

QCoreApplication *createApplication(int &argc, char **argv) {
    const PdfFunctions *f = functions();
    return f ? static_cast<QCoreApplication *>(f->createApplication(&argc, argv)) : nullptr;
}

bool render(const QString &html, const QString &title, const QString &pageTemplate, bool letter,
            QByteArray *pdf, QString *error) {
    QString why;
    const PdfFunctions *f = functions(&why);
    if (!f)
        return failWith(error, why);
    initReportResources();
    const QByteArray htmlBytes = html.toUtf8();
    const QByteArray titleBytes = title.toUtf8();
    const QByteArray header = ProductInfo::SoftwareCode.toUtf8();
    const QByteArray pages = pageTemplate.toUtf8();
    const QByteArray logo = logoPng();
    const PdfRequest request{htmlBytes.constData(),
                             titleBytes.constData(),
                             header.constData(),
                             pages.constData(),
                             reinterpret_cast<const unsigned char *>(logo.constData()),
                             size_t(logo.size()),
                             letter ? 1 : 0};
    QByteArray out;
    char reason[512] = {};
    if (f->render(&request, appendTo, &out, reason, sizeof reason) != 1)
        return failWith(error, QString::fromUtf8(reason));
    *pdf = out;
    return true;
}

} // namespace PdfRenderer

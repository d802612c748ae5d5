#include "checks/ConfigCheck.h"

#include "comm/CommValidation.h"
#include "meters/AccessValidation.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"
#include "xml/XmlFile.h"

#include <QFileInfo>

QList<ConfigFailure> configurationFailures(const AppPaths &paths, const LanguageTable &texts) {
    return configurationFailures(paths, texts, nullptr);
}

QList<ConfigFailure> configurationFailures(const AppPaths &paths, const LanguageTable &texts,
                                           ConfigFileBytes *read) {
    QList<ConfigFailure> failures;
    const QString parGen = QFileInfo(paths.parGenFile()).fileName();
    const QString access = QFileInfo(paths.accessFile()).fileName();
    const auto fail = [&failures](ConfigFailure::Step step, const QString &file, const QString &message) {
        failures << ConfigFailure{step, file, message};
    };

    // Without the file the device would get the image's reset values (port 0, no radio mode), not
    // what Set Communication shows; only a saved file says what the installer chose. A name that
    // exists but cannot be read (a dangling link too) is an error, not a file never saved.
    QByteArray parGenBytes;
    bool parGenAbsent = false;
    QString parGenError;
    CommSettings settings;
    const bool parGenRead =
        XmlFile::readPresent(paths.parGenFile(), &parGenBytes, &parGenAbsent, &parGenError, texts);
    if (read) {
        read->parGenRead = parGenRead;
        read->parGenAbsent = parGenAbsent;
        if (parGenRead)
            read->parGen = parGenBytes;
    }
    if (!parGenRead) {
        fail(ConfigFailure::Step::SetCommunication, parGen, parGenError);
    } else if (parGenAbsent) {
        fail(ConfigFailure::Step::SetCommunication, parGen,
             texts[TextId::ConfigNotSaved].arg(stepTitle(texts, ConfigFailure::Step::SetCommunication)));
    } else if (!CommSettings::fromXml(parGenBytes, &settings, &parGenError)) {
        fail(ConfigFailure::Step::SetCommunication, parGen, parGenError);
    } else {
        for (const TextId failure : commValidationFailures(settings))
            fail(ConfigFailure::Step::SetCommunication, parGen, texts[failure]);
    }

    // The list as the image build takes it: a switched-off row without values is passed over. Its
    // rows are checked as they are read, without making them (a tenth of a command's work).
    QList<AccessFailure> rowFailures;
    QByteArray bytes;
    QString error;
    bool accessAbsent = false;
    const bool accessRead = XmlFile::readPresent(paths.accessFile(), &bytes, &accessAbsent, &error, texts);
    if (!accessRead || (!accessAbsent && !accessFileFailures(bytes, &rowFailures, &error, texts)))
        fail(ConfigFailure::Step::MeterAccess, access, error);
    if (read) {
        read->accessRead = accessRead;
        read->accessAbsent = accessAbsent;
        if (accessRead)
            read->access = std::move(bytes);
    }
    for (const AccessFailure &failure : std::as_const(rowFailures))
        fail(ConfigFailure::Step::MeterAccess, access, accessFailureMessage(texts, failure));
    return failures;
}

QString stepTitle(const LanguageTable &texts, ConfigFailure::Step step) {
    return step == ConfigFailure::Step::SetCommunication
               ? texts[TextId::MainStep2] + QStringLiteral(": ") + texts[TextId::MainSetCommunication]
               : texts[TextId::MainStep3] + QStringLiteral(": ") + texts[TextId::MainMeterAccess];
}

QString configFailureText(const LanguageTable &texts, const ConfigFailure &failure) {
    const QString step = stepTitle(texts, failure.step);
    // The message of a file never saved already names the step.
    if (failure.message.startsWith(step))
        return failure.message;
    return failure.file + QStringLiteral(": ") + failure.message + QStringLiteral("\n\n") +
           texts[TextId::ConfigGoBack].arg(step);
}

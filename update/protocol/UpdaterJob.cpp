#include "update/protocol/UpdaterJob.h"

#include "files/BoundedFile.h"
#include "base/Error.h"
#include "image/ImageLayout.h"
#include "update/UpdaterCall.h"
#include "update/protocol/BankBinCheck.h"
#include "update/protocol/UpdateProtocol.h"


bool isDottedIPv4(const QString &text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // "010" would be octal to some readers and decimal to others: only one spelling is taken.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part[0] == u'0'))
            return false;
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

QString UpdaterJob::usage() {
    return QStringLiteral(
        "usage: TCP_Talven_Update ADDRESS 2007 FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE BANK_BIN");
}

bool UpdaterJob::parse(const QStringList &arguments, UpdaterJob *job, QString *error) {
    if (arguments.size() != 8)
        return failWith(error, QStringLiteral("expected 8 arguments, got %1").arg(arguments.size()));
    UpdaterJob j;
    j.address = arguments[0];
    if (!isDottedIPv4(j.address))
        return failWith(
            error, QStringLiteral("\"%1\" is not a plain dotted decimal IPv4 address (four numbers from 0 "
                                  "to 255, without leading zeros, signs or blanks)")
                       .arg(j.address));
    if (arguments[1] != UpdaterPort)
        return failWith(error,
                        QStringLiteral("the port must be %1, not \"%2\"").arg(UpdaterPort, arguments[1]));
    const char *words[4] = {"FW", "FR", "PW", "PR"};
    bool *flags[4] = {&j.writeFirmware, &j.readFirmware, &j.writeConfiguration, &j.readConfiguration};
    for (int i = 0; i < 4; ++i) {
        const QString &word = arguments[2 + i];
        if (word == QLatin1String(words[i]))
            *flags[i] = true;
        else if (word != QLatin1String("NO"))
            return failWith(error, QStringLiteral("argument %1 must be %2 or NO, not \"%3\"")
                                       .arg(3 + i)
                                       .arg(QLatin1String(words[i]), word));
    }
    j.port = UpdaterPort.toUShort();
    j.firmwarePath = arguments[6];
    j.bankBinPath = arguments[7];
    *job = j;
    return true;
}

bool UpdaterJob::readFiles(QString *error) {
    // Kind and size are checked before anything is read: a device, a FIFO or a huge file is not.
    const auto read = [error](const QString &path, qint64 limit, QByteArray *bytes) {
        return BoundedFile::readFileNamed(path, limit, bytes, error);
    };
    if (!read(firmwarePath, qint64(UpdateProtocol::MaxFirmwareSize), &firmware))
        return false;
    if (firmware.isEmpty())
        return failWith(error, QStringLiteral("the firmware file %1 is empty").arg(firmwarePath));
    if (!read(bankBinPath, qint64(ImageLayout::Size), &configuration))
        return false;
    if (QString imageError; !checkBankBin(configuration, &imageError))
        return failWith(error,
                        QStringLiteral("%1 is not a valid device image: %2").arg(bankBinPath, imageError));
    return true;
}

// The serial port of wM-Bus receivers through Qt Serial Port, behind the table of
// listen/SerialFunctions.h. Built as the module talven_serial, loaded on first use (listen/SerialPort).
#include "listen/SerialFunctions.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <cstring>

#if defined(_WIN32)
#define TALVEN_SERIAL_EXPORT __declspec(dllexport)
#else
#define TALVEN_SERIAL_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Hands a result over the C boundary. With a size of 512 at most 511 bytes are copied, which
// leaves room for the closing NUL. A null failure or reason, or a size of 0, skips that part.
void tell(int32_t *failure, int32_t code, char *reason, size_t size, const QString &text) {
    if (failure)
        *failure = code;
    if (reason && size > 0) {
        const QByteArray bytes = text.toUtf8().left(qsizetype(size - 1));
        std::memcpy(reason, bytes.constData(), size_t(bytes.size()));
        reason[bytes.size()] = '\0';
    }
}

int32_t failureOf(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
        return SerialOk;
    case QSerialPort::DeviceNotFoundError:
        return SerialNotFound;
    case QSerialPort::PermissionError:
        return SerialNoRights; // busy or no rights: the caller tells them apart
    case QSerialPort::ResourceError:
        return SerialGone;
    default:
        return SerialOtherError;
    }
}

// The handle returned is the QSerialPort itself, owned by the caller until closePort. On a failure
// the port is deleted here, after its error text has been copied out.
void *openPort(const char *path, int32_t baud, int32_t *failure, char *reason, size_t reasonSize) {
    auto *port = new QSerialPort;
    port->setPortName(QString::fromUtf8(path));
    if (!port->open(QIODevice::ReadWrite)) {
        tell(failure, failureOf(port->error()), reason, reasonSize, port->errorString());
        delete port;
        return nullptr;
    }
    // On an open port each setter acts at once and returns false when the device refuses; the
    // chain stops at the first refusal, so errorString speaks of that one.
    if (!port->setBaudRate(baud) || !port->setDataBits(QSerialPort::Data8) ||
        !port->setParity(QSerialPort::NoParity) || !port->setStopBits(QSerialPort::OneStop) ||
        !port->setFlowControl(QSerialPort::NoFlowControl)) {
        tell(failure, SerialOtherError, reason, reasonSize, port->errorString());
        delete port;
        return nullptr;
    }
    tell(failure, SerialOk, reason, reasonSize, QString());
    return port;
}

int32_t readPort(void *handle, char *buffer, int32_t size, int32_t timeoutMs, int32_t *failure, char *reason,
                 size_t reasonSize) {
    auto *port = static_cast<QSerialPort *>(handle);
    // Bytes already buffered are handed over without waiting. The wait drives the port itself, so
    // the calling thread needs no running event loop.
    if (port->bytesAvailable() == 0 && !port->waitForReadyRead(timeoutMs)) {
        const QSerialPort::SerialPortError error = port->error();
        // A quiet line is no failure: it returns 0. The timeout is cleared so that it does not
        // linger as the port's error.
        if (error == QSerialPort::TimeoutError || error == QSerialPort::NoError) {
            port->clearError();
            return 0;
        }
        tell(failure, failureOf(error), reason, reasonSize, port->errorString());
        return -1;
    }
    // What does not fit into size stays in the port's buffer, and the next call gets it at once.
    const qint64 got = port->read(buffer, size);
    if (got < 0) {
        tell(failure, failureOf(port->error()), reason, reasonSize, port->errorString());
        return -1;
    }
    return int32_t(got);
}

int32_t writePort(void *handle, const char *data, int32_t size, int32_t timeoutMs, int32_t *failure,
                  char *reason, size_t reasonSize) {
    auto *port = static_cast<QSerialPort *>(handle);
    if (port->write(data, size) != size) {
        tell(failure, failureOf(port->error()), reason, reasonSize, port->errorString());
        return 0;
    }
    // write has merely queued the bytes; 1 is returned when the queue is empty. Each turn of the
    // loop waits up to timeoutMs anew.
    while (port->bytesToWrite() > 0) {
        if (!port->waitForBytesWritten(timeoutMs)) {
            tell(failure, failureOf(port->error()), reason, reasonSize, port->errorString());
            return 0;
        }
    }
    return 1;
}

void closePort(void *handle) {
    delete static_cast<QSerialPort *>(handle);
}

// A caller can ask with a null buffer first to learn the size. One port "/dev/ttyUSB0" described
// as "USB Serial" takes 24 bytes with its tab and newline, and 25 is returned, the NUL included.
// Tabs and newlines inside a description become blanks, since they part the fields and the lines.
size_t listPorts(char *buffer, size_t size) {
    QByteArray all;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        all += info.systemLocation().toUtf8() + '\t' +
               info.description().toUtf8().replace('\t', ' ').replace('\n', ' ') + '\n';
    }
    if (buffer && size > 0) {
        const size_t n = qMin(size - 1, size_t(all.size()));
        std::memcpy(buffer, all.constData(), n);
        buffer[n] = '\0';
    }
    return size_t(all.size()) + 1;
}

// The values stand in the order of the struct's fields. The version comes first, and the loader
// checks it before it calls through any pointer.
const SerialFunctions Functions = {
    SerialFunctionsVersion, &openPort, &readPort, &writePort, &closePort, &listPorts};

} // namespace

// The name must equal SerialFunctionsSymbol, and extern "C" keeps it unmangled, or the loader's
// resolve does not find it.
extern "C" TALVEN_SERIAL_EXPORT const SerialFunctions *talven_serial_functions(void) {
    return &Functions;
}

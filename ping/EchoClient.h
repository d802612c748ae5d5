#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class LanguageTable;

// One ICMP echo at a time: send a request, then hear once whether a reply came within the
// receive time-out. The ping test talks to this interface, so that it can be driven without a
// network.
class EchoClient : public QObject {
    Q_OBJECT
public:
    static constexpr int ReceiveTimeoutMs = 400;

    using QObject::QObject;

    // Sends one echo request with `data` as its payload to the dotted IPv4 address `host`.
    // True when it went out; `replied` then follows exactly once, later (never from within send).
    // Otherwise false with why no echo could be sent in *error (the host is not an address, the
    // system refuses the socket, ...), and nothing follows.
    [[nodiscard]] virtual bool send(const QString &host, const QByteArray &data, QString *error) = 0;
    // Forgets a pending echo: no report follows for it.
    virtual void cancel() = 0;
    // After send() failed: the system lets this program send no echo at all (no unprivileged
    // ICMP socket for its groups, no raw socket right), whatever the address.
    [[nodiscard]] bool notAllowed() const { return m_notAllowed; }
    // The language of send()'s reasons (the window's table); the built-in English until set.
    void setTexts(const LanguageTable *texts) { m_texts = texts; }

protected:
    void setNotAllowed(bool notAllowed) { m_notAllowed = notAllowed; }
    [[nodiscard]] const LanguageTable &texts() const;

signals:
    // The number of bytes of the reply, 0 when none came within the time-out.
    void replied(int bytesReceived);

private:
    bool m_notAllowed = false;
    const LanguageTable *m_texts = nullptr;
};

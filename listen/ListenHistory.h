#pragma once

#include "history/HistoryRecords.h"
#include "listen/ListenSession.h"
#include "meters/AccessList.h"
#include "texts/LanguageTable.h"

#include <QList>
#include <QString>

#include <chrono>

// A listening session in the configuration's history: one entry for the session (receiver and
// port, mode, how many of the list's meters were heard) and one for each row heard, as a key
// check made on site (its verdict, RSSI, radio mode and main reading; the key only as its
// fingerprint). `rows` are the access list's rows the session was held against.
[[nodiscard]] ListeningRecord listeningRecord(const ListenSummary &summary, const QString &port);
[[nodiscard]] QList<KeyCheckRecord> heardOnSiteRecords(const ListenSnapshot &snapshot,
                                                       const QList<AccessRow> &rows, const QDateTime &time);

// Appends both to the journal of `configDir` under the configuration's lock (waiting at most
// `wait`). A session that heard nothing of the list is recorded too: it says where the meters
// were not heard.
[[nodiscard]] bool recordListening(const QString &configDir, const ListenSession &session,
                                   const QList<AccessRow> &rows, const QString &port,
                                   std::chrono::milliseconds wait, QString *error,
                                   const LanguageTable &texts = LanguageTable::english());

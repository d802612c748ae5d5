#include "report/ReportHtml.h"

#include "report/ReportText.h"

namespace {

QString e(const QString &text) {
    return text.toHtmlEscaped();
}

class Html {
public:
    void heading(const QString &text) { m_out += QStringLiteral("<h2>%1</h2>\n").arg(e(text)); }
    void paragraph(const QString &text) { m_out += QStringLiteral("<p>%1</p>\n").arg(e(text)); }
    void beginFacts() {
        m_out += QStringLiteral("<table class=\"facts\" cellspacing=\"0\" cellpadding=\"3\">\n");
    }
    void fact(const QString &name, const QString &value) {
        m_out += QStringLiteral("<tr><th align=\"left\">%1</th><td>%2</td></tr>\n").arg(e(name), e(value));
    }
    void end() { m_out += QStringLiteral("</table>\n"); }
    void raw(const QString &text) { m_out += text; }
    [[nodiscard]] const QString &text() const { return m_out; }

private:
    QString m_out;
};

QString names(const QList<const ReportMeter *> &meters) {
    QStringList list;
    for (const ReportMeter *m : meters)
        list << m->label();
    return list.join(QStringLiteral("; "));
}

} // namespace

QString reportHtml(const ReportModel &model, const LanguageTable &texts) {
    using namespace ReportText;
    const LanguageTable &t = texts;
    Html h;
    h.raw(QStringLiteral(
              "<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\">\n<title>%2</title>\n"
              "<style>body{font-family:sans-serif;font-size:10pt} h1{font-size:16pt} "
              "h2{font-size:12pt;margin-top:14px} table{border-collapse:collapse} "
              "table.meters th,table.meters td{border:1px solid #888;padding:2px 3px;font-size:7pt} "
              "table.facts th{padding-right:12px} .sign td{height:40px;border-bottom:1px solid #000;"
              "width:200px}</style>\n</head><body>\n")
              .arg(e(locale(t).bcp47Name()),
                   e(t[TextId::ReportTitle] + QStringLiteral(" – ") + model.configuration)));
    h.raw(QStringLiteral("<h1>%1</h1>\n").arg(e(t[TextId::ReportTitle])));
    h.beginFacts();
    h.fact(t[TextId::ReportConfiguration], model.configuration);
    h.fact(t[TextId::ReportProgram], model.program + u' ' + model.version);
    h.fact(t[TextId::ReportDate], dateTime(t, model.input.created));
    h.end();

    h.heading(t[TextId::ReportDeviceSettings]);
    const CommSettings &c = model.comm;
    h.beginFacts();
    h.fact(label(t, TextId::CommIpAddress), address(c.ip));
    h.fact(label(t, TextId::CommSubnetMask), address(c.mask));
    h.fact(label(t, TextId::CommGateway),
           address(c.gateway) + QStringLiteral(" (%1)").arg(yesNo(t, c.gatewayEnabled)));
    h.fact(label(t, TextId::CommPort), c.port);
    h.fact(label(t, TextId::CommIpCompanion), address(c.companion));
    h.fact(label(t, TextId::CommMode), modeName(c.wmbusMode));
    h.fact(label(t, TextId::CommRadioChannel), channelName(c.radioChannel));
    h.fact(label(t, TextId::CommEnableFilter), yesNo(t, c.filterEnabled));
    h.fact(label(t, TextId::CommRssi), yesNo(t, c.rssiEnabled));
    h.fact(label(t, TextId::CommLqi), yesNo(t, c.lqiEnabled));
    h.fact(label(t, TextId::CommLength), yesNo(t, c.lengthEnabled));
    h.end();

    h.heading(t[TextId::ReportImage]);
    if (model.image.present) {
        h.beginFacts();
        h.fact(t[TextId::ReportImageSha], model.image.sha256);
        h.fact(t[TextId::ReportImageChecksum], model.image.checksum);
        h.end();
    } else {
        h.paragraph(t[TextId::ReportImageMissing]);
    }

    h.heading(t[TextId::ReportLastUpdate]);
    if (const std::optional<UpdateRecord> update = model.lastUpdate()) {
        h.paragraph(updateLine(t, *update));
        h.paragraph(updateSteps(t, *update));
        if (!update->imageSha256.isEmpty())
            h.paragraph(t[TextId::ReportImageSha] + QStringLiteral(": ") + update->imageSha256 +
                        QStringLiteral(", ") + t[TextId::ReportImageChecksum] + QStringLiteral(": ") +
                        update->imageChecksum);
        if (!update->logFile.isEmpty())
            h.paragraph(t[TextId::ReportUpdateLog].arg(update->logFile));
        h.paragraph(t[TextId::ReportUpdateCount].arg(locale(t).toString(model.history.updates.size())));
    } else {
        h.paragraph(t[TextId::ReportNeverUpdated]);
    }

    h.heading(t[TextId::ReportMeters]);
    if (model.meters.isEmpty()) {
        h.paragraph(t[TextId::ReportNoMeters]);
    } else {
        h.raw(QStringLiteral("<table class=\"meters\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                             "width=\"100%\">\n<tr>"));
        for (const QString &title :
             {label(t, TextId::AccessColumnNumber), label(t, TextId::AccessColumnManufacturerId),
              label(t, TextId::AccessColumnAddress), label(t, TextId::AccessColumnVersion),
              t[TextId::ReportColumnMedium], label(t, TextId::AccessColumnMnemonic),
              label(t, TextId::AccessColumnKey), t[TextId::ReportColumnVerified], t[TextId::ReportColumnRssi],
              t[TextId::ReportColumnReading]})
            h.raw(QStringLiteral("<th>%1</th>").arg(e(title)));
        h.raw(QStringLiteral("</tr>\n"));
        for (const ReportMeter &m : model.meters) {
            const QString manufacturer =
                m.manufacturerLetters.isEmpty()
                    ? m.manufacturerId
                    : QStringLiteral("%1 (%2)").arg(m.manufacturerLetters, m.manufacturerId);
            const QStringList cells = {locale(t).toString(m.row),
                                       manufacturer,
                                       m.address,
                                       m.version,
                                       medium(t, m),
                                       m.mnemonic,
                                       m.keyFingerprint.isEmpty() ? t[TextId::ReportKeyNone]
                                                                  : m.keyFingerprint,
                                       m.enabled ? verified(t, m.verified) : t[TextId::ReportMeterOff],
                                       m.verified ? rssi(t, m.verified->rssi) : QString(),
                                       m.verified ? reading(t, m.verified->reading) : QString()};
            h.raw(QStringLiteral("<tr>"));
            // Ids, the fingerprint and the RSSI are never broken; the verdict and the reading wrap.
            for (qsizetype c = 0; c < cells.size(); ++c)
                h.raw((c == 5 || c == 7 || c == 9 ? QStringLiteral("<td>%1</td>")
                                                  : QStringLiteral("<td nowrap>%1</td>"))
                          .arg(e(cells[c])));
            h.raw(QStringLiteral("</tr>\n"));
        }
        h.end();
        if (!model.anyVerified())
            h.paragraph(t[TextId::ReportNeverChecked]);
        if (const auto off = model.switchedOff(); !off.isEmpty())
            h.paragraph(t[TextId::ReportSwitchedOff].arg(names(off)));
        if (const auto keyless = model.keyless(); !keyless.isEmpty())
            h.paragraph(t[TextId::ReportKeyless].arg(names(keyless)));
    }

    h.heading(t[TextId::ReportListening]);
    if (model.history.listening.isEmpty())
        h.paragraph(t[TextId::ReportNeverListened]);
    for (const ListeningRecord &l : model.history.listening)
        h.paragraph(t[TextId::ReportListeningLine].arg(dateTime(t, l.time), l.receiver, l.mode,
                                                       locale(t).toString(l.metersHeard),
                                                       locale(t).toString(l.metersListed)));
    if (!model.historyProblem.isEmpty())
        h.paragraph(model.historyProblem);
    if (model.history.unreadable > 0)
        h.paragraph(t[TextId::ReportUnreadableEntries].arg(locale(t).toString(model.history.unreadable)));

    h.heading(t[TextId::ReportNotes]);
    h.raw(QStringLiteral("<p>%1</p>\n").arg(e(model.input.notes).replace(u'\n', QStringLiteral("<br>"))));

    h.raw(QStringLiteral("<table class=\"sign\" cellspacing=\"8\" cellpadding=\"4\" width=\"100%\">\n"));
    h.raw(QStringLiteral("<tr><th align=\"left\">%1</th><th align=\"left\">%2</th></tr>\n")
              .arg(e(t[TextId::ReportInstaller]), e(t[TextId::ReportCustomer])));
    h.raw(QStringLiteral("<tr><td>%1: %2</td><td>%1: %3</td></tr>\n")
              .arg(e(t[TextId::ReportName]), e(model.input.installer), e(model.input.customer)));
    h.raw(QStringLiteral("<tr><td height=\"48\" valign=\"bottom\">%1: ____________________</td>"
                         "<td height=\"48\" valign=\"bottom\">%1: ____________________</td></tr>\n")
              .arg(e(t[TextId::ReportSignature])));
    h.end();
    h.raw(QStringLiteral("</body></html>\n"));
    return h.text();
}

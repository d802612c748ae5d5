// Qt GUI's side of a report's PDF (report/PdfFunctions.h): the module talven_pdf, or linked into
// the windows (PdfLinked.cpp). Only Qt and the C table: the module links nothing of the program.
#include "report/PdfFunctions.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstring>
#include <memory>

#if defined(_WIN32)
#define TALVEN_PDF_EXPORT
#else
// Keeps the entry point visible to a program that loads the module, even when the build hides
// symbols by default.
#define TALVEN_PDF_EXPORT __attribute__((visibility("default")))
#endif

namespace {

void setError(char *error, size_t size, const char *text) {
    // strncpy() writes no terminator when the text fills the space, so the last byte is set by
    // hand. With a size of 8, at most 7 characters arrive.
    if (error && size > 0) {
        std::strncpy(error, text, size - 1);
        error[size - 1] = '\0';
    }
}

// Null means that an application object already exists and nothing was made. Otherwise argc and
// argv must stay valid as long as the new object, because Qt keeps referring to them.
void *createApplication(int *argc, char **argv) {
    if (QCoreApplication::instance())
        return nullptr;
    // A report needs fonts and a paint device, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(*argc, argv);
}

// Returns 1 after handing the PDF to `sink` once, or 0 with a reason in `error`. The request's
// texts are read as UTF-8.
int render(const PdfRequest *request, PdfSink sink, void *context, char *error, size_t errorSize) {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        setError(error, errorSize, "no graphical application object (Qt GUI) is running");
        return 0;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(QString::fromUtf8(request->title));
        writer.setCreator(QString::fromUtf8(request->header));
        writer.setPageLayout(QPageLayout(QPageSize(request->letter ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                         QPageLayout::Millimeter));
        const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
        // Whole pixels per millimetre: 300 * 10 / 254 gives 11. The header is then 154 pixels
        // high, the footer 99, and the body 253 less than the printable height.
        const int mm = writer.resolution() * 10 / 254;
        const int headerHeight = 14 * mm;
        const int footerHeight = 9 * mm;
        const QRect body(0, headerHeight, page.width(), page.height() - headerHeight - footerHeight);

        QTextDocument document;
        // Must come before the layout is made: the text is then measured at the writer's
        // resolution instead of the screen's, which would make it come out far too small.
        document.documentLayout()->setPaintDevice(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        // No ligatures: the PDF's text reads back letter for letter ("fi", not one glyph).
        font.setStyleStrategy(QFont::PreferNoShaping);
        document.setDefaultFont(font);
        document.setHtml(QString::fromUtf8(request->html));
        // Pages as high as the body let page i of the document start at i * body.height(), which
        // the drawing below relies on.
        document.setPageSize(body.size());
        const int pages = document.pageCount();

        QImage logo;
        if (request->logo && request->logoSize > 0)
            logo.loadFromData(request->logo, int(request->logoSize), "PNG");
        QPainter painter;
        if (!painter.begin(&writer)) {
            setError(error, errorSize, "the PDF writer could not be started");
            return 0;
        }
        QFont headerFont = font;
        headerFont.setPointSizeF(11);
        headerFont.setBold(true);
        QFont footerFont = font;
        footerFont.setPointSizeF(8);
        for (int i = 0; i < pages; ++i) {
            // The writer starts with a page already open, so only later pages need a new one.
            if (i > 0)
                writer.newPage();
            // The header: the logo, the product's name, the document's title; a rule under them.
            const int logoSide = 10 * mm;
            if (!logo.isNull())
                painter.drawImage(QRect(0, 0, logoSide, logoSide), logo);
            painter.setFont(headerFont);
            // The name starts beside the logo's square at 110 + 33 = 143 pixels, with or without a
            // logo.
            painter.drawText(QRect(logoSide + 3 * mm, 0, page.width() / 2, logoSide),
                             Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(request->header));
            painter.setFont(footerFont);
            painter.drawText(QRect(page.width() / 2, 0, page.width() / 2, logoSide),
                             Qt::AlignVCenter | Qt::AlignRight, QString::fromUtf8(request->title));
            painter.drawLine(0, logoSide + 2 * mm, page.width(), logoSide + 2 * mm);
            // The page's part of the document.
            painter.save();
            // Moves the document up so that this page's slice lands under the header. With a body
            // 3000 high and i = 1, document row 3000 is drawn at 154 - 3000 + 3000 = 154.
            painter.translate(0, body.top() - i * body.height());
            const QRectF clip(0, i * body.height(), body.width(), body.height());
            QAbstractTextDocumentLayout::PaintContext paint;
            paint.clip = clip;
            // Set after the move, so the clip is in document coordinates. It cuts off neighbouring
            // pages' text; restore() then lifts both for the footer and the next header.
            painter.setClipRect(clip);
            document.documentLayout()->draw(&painter, paint);
            painter.restore();
            // The footer: the page's number of the pages.
            painter.setFont(footerFont);
            painter.drawText(
                QRect(0, page.height() - footerHeight + 2 * mm, page.width(), footerHeight - 2 * mm),
                Qt::AlignCenter, QString::fromUtf8(request->pageTemplate).arg(i + 1).arg(pages));
        }
        // Ending the painter completes the PDF in the buffer, which is why the data is read only
        // after this block.
        painter.end();
    }
    const QByteArray bytes = buffer.data();
    if (bytes.isEmpty()) {
        setError(error, errorSize, "the PDF writer gave no bytes");
        return 0;
    }
    // The bytes belong to this function and are gone when it returns, so the sink must copy what
    // it keeps.
    sink(context, bytes.constData(), size_t(bytes.size()));
    return 1;
}

// Holds constants only: PdfLinked.cpp asks for the table before main(), when a value computed at
// run time might not be set yet.
const PdfFunctions Functions = {PdfFunctionsVersion, createApplication, render};

} // namespace

extern "C" TALVEN_PDF_EXPORT const PdfFunctions *talven_pdf_functions(void) {
    return &Functions;
}

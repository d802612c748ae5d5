#pragma once

#include <stddef.h>
#include <stdint.h>

// The PDF of a report, made with Qt's own writer (Qt GUI), as a table of C functions. The module
// talven_pdf exports it, so that talvencfg-cli links Qt Core alone and loads Qt GUI only for a PDF;
// talven_pdf_linked puts the same code into the windows. Plain C types only.
extern "C" {

struct PdfRequest {
    const char *html;          // the document, UTF-8
    const char *title;         // the PDF's title
    const char *header;        // the product's name, in each page's header beside the logo
    const char *pageTemplate;  // "Page %1 of %2", in each page's footer
    const unsigned char *logo; // a PNG, may be null
    size_t logoSize;
    int letter; // 1: US Letter, 0: A4
};

typedef void (*PdfSink)(void *context, const char *data, size_t size);

struct PdfFunctions {
    uint32_t version; // PdfFunctionsVersion
    // Makes the process's application object, a QGuiApplication on the offscreen platform, before
    // any other exists (the command line's report). Null when none can be made.
    void *(*createApplication)(int *argc, char **argv);
    // Lays the request out on pages and hands the PDF's bytes to `sink`; 1 on success, else 0 with
    // a reason in `error`. Needs a QGuiApplication.
    int (*render)(const PdfRequest *request, PdfSink sink, void *context, char *error, size_t errorSize);
};

typedef const PdfFunctions *(*PdfFunctionsEntry)(void);

} // extern "C"

inline constexpr uint32_t PdfFunctionsVersion = 1;
inline constexpr char PdfFunctionsSymbol[] = "talven_pdf_functions";
inline constexpr char PdfModuleFolder[] = "modules";
inline constexpr char PdfModuleName[] = "talven_pdf";

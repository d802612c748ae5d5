// Linked into a program (talven_pdf_linked), this hands the report its PDF writer before main()
// runs, so that program never looks for the module.
#include "report/PdfFunctions.h"
#include "report/PdfRenderer.h"

extern "C" const PdfFunctions *talven_pdf_functions(void);

namespace {

const bool Registered = (PdfRenderer::useLinked(talven_pdf_functions()), true);

} // namespace

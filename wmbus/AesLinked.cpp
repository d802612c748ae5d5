// Linked into a program (talven_aes_linked), this hands AesBlock the AES of AesProvider.cpp before
// main() runs, so that program never looks for the module.
#include "wmbus/AesBlock.h"
#include "wmbus/AesFunctions.h"

extern "C" const AesFunctions *talven_aes_functions(void);

namespace {

const bool Registered = (useLinkedAes(talven_aes_functions()), true);

} // namespace

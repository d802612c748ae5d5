#pragma once

#include <stddef.h>
#include <stdint.h>

// The AES-128 operations the telegram decoder needs, as a table of C functions. The module
// talven_aes exports it, so that a program that decrypts no telegram never loads libcrypto;
// talven_aes_linked puts the same code into a program. Plain C types only: the module and the
// program need not agree on anything else.
extern "C" {

struct AesFunctions {
    uint32_t version; // AesFunctionsVersion
    // Each writes length bytes to out and returns 1, or returns 0. CBC takes whole 16-byte blocks
    // without padding; the counter mode counts up in the last bytes of the counter block iv.
    int (*cbcDecrypt)(const uint8_t *key16, const uint8_t *iv16, const uint8_t *in, size_t length,
                      uint8_t *out);
    int (*ctr)(const uint8_t *key16, const uint8_t *iv16, const uint8_t *in, size_t length, uint8_t *out);
};

typedef const AesFunctions *(*AesFunctionsEntry)(void);

} // extern "C"

inline constexpr uint32_t AesFunctionsVersion = 1;
// The module's one exported function, an AesFunctionsEntry.
inline constexpr char AesFunctionsSymbol[] = "talven_aes_functions";
// The module's folder in the program folder, and its base name there.
inline constexpr char AesModuleFolder[] = "modules";
inline constexpr char AesModuleName[] = "talven_aes";

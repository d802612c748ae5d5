#pragma once

#include <stddef.h>
#include <stdint.h>

// The serial port as a table of C functions, exported by the module talven_serial (Qt Serial Port
// behind it), so that a program that never listens to a receiver never loads Qt Serial Port: the
// command line keeps linking QtCore alone. Plain C types only. Each call that can fail writes the
// system's reason (UTF-8, cut to reasonSize) and a SerialFailure code.
extern "C" {

// Why a port could not be opened or used.
enum SerialFailure {
    SerialOk = 0,
    SerialNotFound = 1,   // no such device
    SerialNoRights = 2,   // the system refused access
    SerialBusy = 3,       // another program holds it
    SerialGone = 4,       // it went away while open (unplugged)
    SerialOtherError = 5, // anything else, the reason says what
};

struct SerialFunctions {
    uint32_t version; // SerialFunctionsVersion
    // 8N1 at `baud`, no flow control. Returns a handle, or null with *failure and reason set.
    void *(*open)(const char *path, int32_t baud, int32_t *failure, char *reason, size_t reasonSize);
    // Waits up to timeoutMs for bytes: their count (up to size), 0 when none came, -1 on an error.
    int32_t (*read)(void *port, char *buffer, int32_t size, int32_t timeoutMs, int32_t *failure, char *reason,
                    size_t reasonSize);
    // Writes all bytes within timeoutMs: 1, or 0 on an error.
    int32_t (*write)(void *port, const char *data, int32_t size, int32_t timeoutMs, int32_t *failure,
                     char *reason, size_t reasonSize);
    void (*close)(void *port);
    // The ports the system lists, "path\tdescription\n" each, into buffer (NUL-terminated, cut to
    // size); returns the length it needs.
    size_t (*listPorts)(char *buffer, size_t size);
};

typedef const SerialFunctions *(*SerialFunctionsEntry)(void);

} // extern "C"

inline constexpr uint32_t SerialFunctionsVersion = 1;
inline constexpr char SerialFunctionsSymbol[] = "talven_serial_functions";
// In the program folder's "modules", beside the AES module.
inline constexpr char SerialModuleFolder[] = "modules";
inline constexpr char SerialModuleName[] = "talven_serial";

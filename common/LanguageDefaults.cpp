#include "common/LanguageTable.h"

// The built-in English texts. The index of each text is part of the .lng format: never reorder.
const QStringList &LanguageTable::defaults() {
    static const QStringList texts = {
        QStringLiteral("Begin"), // 0
        QStringLiteral("Step 1"), // 1
        QStringLiteral("Step 2"), // 2
        QStringLiteral("Step 3"), // 3
        QStringLiteral("Step 4"), // 4
        QStringLiteral("Step 5"), // 5
        QStringLiteral("Step 6"), // 6
        QStringLiteral("Step 7"), // 7
        QStringLiteral("Step 8"), // 8
        QStringLiteral("None Configuration Opened "), // 9
        QStringLiteral("Use Step1 to open or create new configuration"), // 10
        QStringLiteral("Opened Configuration of the Converter : "), // 11
        QStringLiteral("Information"), // 12
        QStringLiteral("Options"), // 13
        QStringLiteral("Close Configurator"), // 14
        QStringLiteral("New Configuration"), // 15
        QStringLiteral("Open Configuration"), // 16
        QStringLiteral("Update Device"), // 17
        QStringLiteral("Error! Project not Valid"), // 18
        QStringLiteral("New Version Available. Click Here for more Details"), // 19
        QStringLiteral("Set Communication"), // 20
        QStringLiteral("wM-Bus Access"), // 21
        QStringLiteral(" "), // 22
        QStringLiteral(" "), // 23
        QStringLiteral(" "), // 24
        QStringLiteral("Create New Configuration"), // 25
        QStringLiteral("Create New Configuration"), // 26
        QStringLiteral("Name of the new Configuration"), // 27
        QStringLiteral("OK"), // 28
        QStringLiteral("Cancel"), // 29
        QStringLiteral("Error! Name project is not valid"), // 30
        QStringLiteral("Error! Name project is not valid because directory already exists"), // 31
        QStringLiteral("Error! Name Project is not valid"), // 32
        QStringLiteral("Open Configuration"), // 33
        QStringLiteral("Open an Existing Configuration"), // 34
        QStringLiteral("List of Avaliable Configurations"), // 35
        QStringLiteral("OK"), // 36
        QStringLiteral("Cancel"), // 37
        QStringLiteral("Software Options"), // 38
        QStringLiteral("Software Options"), // 39
        QStringLiteral("Language"), // 40
        QStringLiteral("Connection Options"), // 41
        QStringLiteral("Selected Language : "), // 42
        QStringLiteral("Page "), // 43
        QStringLiteral(" / "), // 44
        QStringLiteral("Previous"), // 45
        QStringLiteral("Next"), // 46
        QStringLiteral("Enable Internet Connection"), // 47
        QStringLiteral("Check Software Update at Start of Program"), // 48
        QStringLiteral("Check Available Update"), // 49
        QStringLiteral("OK"), // 50
        QStringLiteral("Cancel"), // 51
        QStringLiteral("New Version Available. Click Here for more Details"), // 52
        QStringLiteral("No Update Available"), // 53
        QStringLiteral("Do you want to change the Language from "), // 54
        QStringLiteral(" to "), // 55
        QStringLiteral("?"), // 56
        QStringLiteral("Update Firmware from Etherner (UDP)"), // 57
        QStringLiteral("Insert the IP Address of "), // 58
        QStringLiteral("Check the Connection the device"), // 59
        QStringLiteral("Ping"), // 60
        QStringLiteral("Cancel"), // 61
        QStringLiteral("Next"), // 62
        QStringLiteral("Update Device Options"), // 63
        QStringLiteral("Firmware"), // 64
        QStringLiteral("Read Firmware when finish"), // 65
        QStringLiteral("Configuration"), // 66
        QStringLiteral("Read Configuration when finish"), // 67
        QStringLiteral("Execute update firmware"), // 68
        QStringLiteral("Device Found!"), // 69
        QStringLiteral("Device Not Found!"), // 70
        QStringLiteral("Error!!! Check the Ip Address"), // 71
        QStringLiteral("Device not found in network"), // 72
        QStringLiteral("Set Communication"), // 73
        QStringLiteral("Set Communication Setting"), // 74
        QStringLiteral("OK"), // 75
        QStringLiteral("Cancel"), // 76
        QStringLiteral(" wM-Bus "), // 77
        QStringLiteral("Mode"), // 78
        QStringLiteral("Enable Filtering"), // 79
        QStringLiteral("Received Signal Strength Indication"), // 80
        QStringLiteral("Link Quality Indication"), // 81
        QStringLiteral("Length"), // 82
        QStringLiteral(" Ethernet "), // 83
        QStringLiteral("IP ADDRESS"), // 84
        QStringLiteral("SUBNET Mask"), // 85
        QStringLiteral("GATEWAY"), // 86
        QStringLiteral("Port"), // 87
        QStringLiteral("IP Companion"), // 88
        QStringLiteral("Collapse"), // 89
        QStringLiteral("Expand"), // 90
        QStringLiteral("Error Ethernet!! IP Address 1 must be between 0 and 255"), // 91
        QStringLiteral("Error Ethernet!! IP Address 2 must be between 0 and 255"), // 92
        QStringLiteral("Error Ethernet!! IP Address 3 must be between 0 and 255"), // 93
        QStringLiteral("Error Ethernet!! IP Address 4 must be between 0 and 255"), // 94
        QStringLiteral("Error Ethernet!! SUBNET Mask 1 must be between 0 and 255"), // 95
        QStringLiteral("Error Ethernet!! SUBNET Mask 2 must be between 0 and 255"), // 96
        QStringLiteral("Error Ethernet!! SUBNET Mask 3 must be between 0 and 255"), // 97
        QStringLiteral("Error Ethernet!! SUBNET Mask 4 must be between 0 and 255"), // 98
        QStringLiteral("Error Ethernet!! GATEWAY IP 1 must be between 0 and 255"), // 99
        QStringLiteral("Error Ethernet!! GATEWAY IP 2 must be between 0 and 255"), // 100
        QStringLiteral("Error Ethernet!! GATEWAY IP 3 must be between 0 and 255"), // 101
        QStringLiteral("Error Ethernet!! GATEWAY IP 4 must be between 0 and 255"), // 102
        QStringLiteral("Error Ethernet!! Port must be different to 0 or 10000 and between 1 and 65535"), // 103
        QStringLiteral("Error Ethernet!! IP Companion 1 must be between 0 and 255"), // 104
        QStringLiteral("Error Ethernet!! IP Companion 2 must be between 0 and 255"), // 105
        QStringLiteral("Error Ethernet!! IP Companion 3 must be between 0 and 255"), // 106
        QStringLiteral("Error Ethernet!! IP Companion 4 must be between 0 and 255"), // 107
        QStringLiteral("Do you want to exit without saving changes?"), // 108
        QStringLiteral("wM-Bus Access"), // 109
        QStringLiteral("wM-Bus Access Definition"), // 110
        QStringLiteral("OK"), // 111
        QStringLiteral("Cancel"), // 112
        QStringLiteral("Delete Row"), // 113
        QStringLiteral("Insert Row"), // 114
        QStringLiteral("N"), // 115
        QStringLiteral("Manufacturer ID"), // 116
        QStringLiteral("Address"), // 117
        QStringLiteral("Version"), // 118
        QStringLiteral("Device Type"), // 119
        QStringLiteral("Key"), // 120
        QStringLiteral("Key En"), // 121
        QStringLiteral("Mnemonic"), // 122
        QStringLiteral("Error row "), // 123
        QStringLiteral("!! Manufacturer Id must be between 0x0000 and 0xFFFF"), // 124
        QStringLiteral("!! Address must be between 0x00000000 and 0xFFFFFFFF"), // 125
        QStringLiteral("!! Version must be between 0x00 and 0xFF"), // 126
        QStringLiteral("!! Device Type must be between 0x00 and 0xFF"), // 127
        QStringLiteral("!! Key (Byte 1) must be between 0x00 and 0xFF"), // 128
        QStringLiteral("!! Key (Byte 2) must be between 0x00 and 0xFF"), // 129
        QStringLiteral("!! Key (Byte 3) must be between 0x00 and 0xFF"), // 130
        QStringLiteral("!! Key (Byte 4) must be between 0x00 and 0xFF"), // 131
        QStringLiteral("!! Key (Byte 5) must be between 0x00 and 0xFF"), // 132
        QStringLiteral("!! Key (Byte 6) must be between 0x00 and 0xFF"), // 133
        QStringLiteral("!! Key (Byte 7) must be between 0x00 and 0xFF"), // 134
        QStringLiteral("!! Key (Byte 8) must be between 0x00 and 0xFF"), // 135
        QStringLiteral("!! Key (Byte 9) must be between 0x00 and 0xFF"), // 136
        QStringLiteral("!! Key (Byte 10) must be between 0x00 and 0xFF"), // 137
        QStringLiteral("!! Key (Byte 11) must be between 0x00 and 0xFF"), // 138
        QStringLiteral("!! Key (Byte 12) must be between 0x00 and 0xFF"), // 139
        QStringLiteral("!! Key (Byte 13) must be between 0x00 and 0xFF"), // 140
        QStringLiteral("!! Key (Byte 14) must be between 0x00 and 0xFF"), // 141
        QStringLiteral("!! Key (Byte 15) must be between 0x00 and 0xFF"), // 142
        QStringLiteral("!! Key (Byte 16) must be between 0x00 and 0xFF"), // 143
        QStringLiteral("Are you sure to delete the Row number "), // 144
        QStringLiteral("Enable"), // 145
        QStringLiteral("Radio Channel"), // 146
    };
    return texts;
}

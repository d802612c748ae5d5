#include "common/LanguageTable.h"

namespace {

struct DefaultText {
    TextId id;
    const char *text;
};

// The built-in English texts, in entry order.
constexpr DefaultText DefaultTexts[] = {
    {TextId::MainBegin, "Begin"},
    {TextId::MainStep1, "Step 1"},
    {TextId::MainStep2, "Step 2"},
    {TextId::MainStep3, "Step 3"},
    {TextId::MainStep4, "Step 4"},
    {TextId::MainStep5, "Step 5"},
    {TextId::MainStep6, "Step 6"},
    {TextId::MainStep7, "Step 7"},
    {TextId::MainStep8, "Step 8"},
    {TextId::MainNoneOpened, "None Configuration Opened "},
    {TextId::MainUseStep1, "Use Step1 to open or create new configuration"},
    {TextId::MainOpenedConfiguration, "Opened Configuration of the Converter : "},
    {TextId::MainInformation, "Information"},
    {TextId::MainOptions, "Options"},
    {TextId::MainCloseConfigurator, "Close Configurator"},
    {TextId::MainNewConfiguration, "New Configuration"},
    {TextId::MainOpenConfiguration, "Open Configuration"},
    {TextId::MainUpdateDevice, "Update Device"},
    {TextId::MainProjectNotValid, "Error! Project not Valid"},
    {TextId::MainNewVersionAvailable, "New Version Available. Click Here for more Details"},
    {TextId::MainSetCommunication, "Set Communication"},
    {TextId::MainMeterAccess, "wM-Bus Access"},
    {TextId::Unused22, " "},
    {TextId::Unused23, " "},
    {TextId::Unused24, " "},
    {TextId::NewCaption, "Create New Configuration"},
    {TextId::NewTitle, "Create New Configuration"},
    {TextId::NewNameLabel, "Name of the new Configuration"},
    {TextId::NewOk, "OK"},
    {TextId::NewCancel, "Cancel"},
    {TextId::NewNameNotValid, "Error! Name project is not valid"},
    {TextId::NewNameExists, "Error! Name project is not valid because directory already exists"},
    {TextId::NewNameEmpty, "Error! Name Project is not valid"},
    {TextId::OpenCaption, "Open Configuration"},
    {TextId::OpenTitle, "Open an Existing Configuration"},
    {TextId::OpenListLabel, "List of Avaliable Configurations"},
    {TextId::OpenOk, "OK"},
    {TextId::OpenCancel, "Cancel"},
    {TextId::OptionsCaption, "Software Options"},
    {TextId::OptionsTitle, "Software Options"},
    {TextId::OptionsLanguageTab, "Language"},
    {TextId::OptionsConnectionTab, "Connection Options"},
    {TextId::OptionsSelectedLanguage, "Selected Language : "},
    {TextId::OptionsPage, "Page "},
    {TextId::OptionsPageOf, " / "},
    {TextId::OptionsPrevious, "Previous"},
    {TextId::OptionsNext, "Next"},
    {TextId::OptionsEnableInternet, "Enable Internet Connection"},
    {TextId::OptionsCheckAtStart, "Check Software Update at Start of Program"},
    {TextId::OptionsCheckForUpdate, "Check Available Update"},
    {TextId::OptionsOk, "OK"},
    {TextId::OptionsCancel, "Cancel"},
    {TextId::OptionsNewVersionAvailable, "New Version Available. Click Here for more Details"},
    {TextId::OptionsNoUpdateAvailable, "No Update Available"},
    {TextId::OptionsChangeLanguageFrom, "Do you want to change the Language from "},
    {TextId::OptionsChangeLanguageTo, " to "},
    {TextId::OptionsChangeLanguageEnd, "?"},
    {TextId::UpdateCaption, "Update Firmware from Etherner (UDP)"},
    {TextId::UpdateAddressOf, "Insert the IP Address of "},
    {TextId::UpdateCheckConnection, "Check the Connection the device"},
    {TextId::UpdatePing, "Ping"},
    {TextId::UpdateCancel, "Cancel"},
    {TextId::UpdateNext, "Next"},
    {TextId::UpdateOptions, "Update Device Options"},
    {TextId::UpdateFirmware, "Firmware"},
    {TextId::UpdateReadFirmware, "Read Firmware when finish"},
    {TextId::UpdateConfiguration, "Configuration"},
    {TextId::UpdateReadConfiguration, "Read Configuration when finish"},
    {TextId::UpdateExecute, "Execute update firmware"},
    {TextId::UpdateDeviceFound, "Device Found!"},
    {TextId::UpdateDeviceNotFound, "Device Not Found!"},
    {TextId::UpdateCheckAddress, "Error!!! Check the Ip Address"},
    {TextId::UpdateDeviceNotInNetwork, "Device not found in network"},
    {TextId::CommCaption, "Set Communication"},
    {TextId::CommTitle, "Set Communication Setting"},
    {TextId::CommOk, "OK"},
    {TextId::CommCancel, "Cancel"},
    {TextId::CommWMBusGroup, " wM-Bus "},
    {TextId::CommMode, "Mode"},
    {TextId::CommEnableFilter, "Enable Filtering"},
    {TextId::CommRssi, "Received Signal Strength Indication"},
    {TextId::CommLqi, "Link Quality Indication"},
    {TextId::CommLength, "Length"},
    {TextId::CommEthernetGroup, " Ethernet "},
    {TextId::CommIpAddress, "IP ADDRESS"},
    {TextId::CommSubnetMask, "SUBNET Mask"},
    {TextId::CommGateway, "GATEWAY"},
    {TextId::CommPort, "Port"},
    {TextId::CommIpCompanion, "IP Companion"},
    {TextId::CommCollapse, "Collapse"},
    {TextId::CommExpand, "Expand"},
    {TextId::CommErrorIp1, "Error Ethernet!! IP Address 1 must be between 0 and 255"},
    {TextId::CommErrorIp2, "Error Ethernet!! IP Address 2 must be between 0 and 255"},
    {TextId::CommErrorIp3, "Error Ethernet!! IP Address 3 must be between 0 and 255"},
    {TextId::CommErrorIp4, "Error Ethernet!! IP Address 4 must be between 0 and 255"},
    {TextId::CommErrorMask1, "Error Ethernet!! SUBNET Mask 1 must be between 0 and 255"},
    {TextId::CommErrorMask2, "Error Ethernet!! SUBNET Mask 2 must be between 0 and 255"},
    {TextId::CommErrorMask3, "Error Ethernet!! SUBNET Mask 3 must be between 0 and 255"},
    {TextId::CommErrorMask4, "Error Ethernet!! SUBNET Mask 4 must be between 0 and 255"},
    {TextId::CommErrorGateway1, "Error Ethernet!! GATEWAY IP 1 must be between 0 and 255"},
    {TextId::CommErrorGateway2, "Error Ethernet!! GATEWAY IP 2 must be between 0 and 255"},
    {TextId::CommErrorGateway3, "Error Ethernet!! GATEWAY IP 3 must be between 0 and 255"},
    {TextId::CommErrorGateway4, "Error Ethernet!! GATEWAY IP 4 must be between 0 and 255"},
    {TextId::CommErrorPort, "Error Ethernet!! Port must be different to 0 or 10000 and between 1 and 65535"},
    {TextId::CommErrorCompanion1, "Error Ethernet!! IP Companion 1 must be between 0 and 255"},
    {TextId::CommErrorCompanion2, "Error Ethernet!! IP Companion 2 must be between 0 and 255"},
    {TextId::CommErrorCompanion3, "Error Ethernet!! IP Companion 3 must be between 0 and 255"},
    {TextId::CommErrorCompanion4, "Error Ethernet!! IP Companion 4 must be between 0 and 255"},
    {TextId::CommExitWithoutSaving, "Do you want to exit without saving changes?"},
    {TextId::AccessCaption, "wM-Bus Access"},
    {TextId::AccessTitle, "wM-Bus Access Definition"},
    {TextId::AccessOk, "OK"},
    {TextId::AccessCancel, "Cancel"},
    {TextId::AccessDeleteRow, "Delete Row"},
    {TextId::AccessInsertRow, "Insert Row"},
    {TextId::AccessColumnNumber, "N"},
    {TextId::AccessColumnManufacturerId, "Manufacturer ID"},
    {TextId::AccessColumnAddress, "Address"},
    {TextId::AccessColumnVersion, "Version"},
    {TextId::AccessColumnDeviceType, "Device Type"},
    {TextId::AccessColumnKey, "Key"},
    {TextId::AccessColumnKeyEnable, "Key En"},
    {TextId::AccessColumnMnemonic, "Mnemonic"},
    {TextId::AccessErrorRow, "Error row "},
    {TextId::AccessErrorManufacturerId, "!! Manufacturer Id must be between 0x0000 and 0xFFFF"},
    {TextId::AccessErrorAddress, "!! Address must be between 0x00000000 and 0xFFFFFFFF"},
    {TextId::AccessErrorVersion, "!! Version must be between 0x00 and 0xFF"},
    {TextId::AccessErrorDeviceType, "!! Device Type must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte1, "!! Key (Byte 1) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte2, "!! Key (Byte 2) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte3, "!! Key (Byte 3) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte4, "!! Key (Byte 4) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte5, "!! Key (Byte 5) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte6, "!! Key (Byte 6) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte7, "!! Key (Byte 7) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte8, "!! Key (Byte 8) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte9, "!! Key (Byte 9) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte10, "!! Key (Byte 10) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte11, "!! Key (Byte 11) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte12, "!! Key (Byte 12) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte13, "!! Key (Byte 13) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte14, "!! Key (Byte 14) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte15, "!! Key (Byte 15) must be between 0x00 and 0xFF"},
    {TextId::AccessErrorKeyByte16, "!! Key (Byte 16) must be between 0x00 and 0xFF"},
    {TextId::AccessDeleteRowQuestion, "Are you sure to delete the Row number "},
    {TextId::AccessColumnEnable, "Enable"},
    {TextId::CommRadioChannel, "Radio Channel"},
    {TextId::RunningCopyNoLock,
     "No lock can be made in the folder %1 (%2), so a second copy of the program would not be stopped. "
     "Work in one copy only: changes made in one copy can be lost when the other one saves."},
    {TextId::UpdatePingNotAllowed, "Ping not allowed"},
    {TextId::UpdatePingNotAllowedReason,
     "This computer does not allow the program to ping (send ICMP echo requests); the device address is "
     "not the problem."},
    {TextId::UpdatePingNotAllowedHowToAllow,
     "To allow it, an administrator runs: sysctl -w net.ipv4.ping_group_range=\"0 2147483647\" (see the "
     "README)."},
    {TextId::UpdatePingNotAllowedNoPing,
     "Without a ping, the command-line tool can update the device: talvencfg-cli update CONFIG --address A "
     "--no-ping"},
};
static_assert(std::size(DefaultTexts) == TextCount, "one default text for every entry");

constexpr bool inEntryOrder() {
    for (int i = 0; i < TextCount; ++i)
        if (int(DefaultTexts[i].id) != i)
            return false;
    return true;
}
static_assert(inEntryOrder(), "the defaults table lists the entries in their order");

} // namespace

const QStringList &LanguageTable::defaults() {
    static const QStringList texts = [] {
        QStringList list;
        list.reserve(TextCount);
        for (const DefaultText &entry : DefaultTexts)
            list.append(QString::fromUtf8(entry.text));
        return list;
    }();
    return texts;
}

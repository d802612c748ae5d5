#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class LanguageTable;
struct AppPaths;

// One reason a configuration may not be turned into a device image: what is wrong, in which file,
// and the step of the main window where the installer mends it.
struct ConfigFailure {
    enum class Step { SetCommunication, MeterAccess };
    Step step = Step::SetCommunication;
    QString file;    // the file's name, "ParGen.xml" or "wMBus_Access.xml"
    QString message; // in the texts of the language table where it has them
    bool operator==(const ConfigFailure &) const = default;
};

// Everything that keeps the configuration from being sent: a ParGen.xml that was never saved (its
// defaults are the dialog's, not what the device would get), one that cannot be read, the checks of
// Set Communication, an access list that cannot be read and the checks of wM-Bus Access. In that
// order; empty when the configuration is ready. A missing wMBus_Access.xml (no directory entry of
// that name; a dangling link cannot be read) is an empty list; a switched-off row without values is
// passed over, as the image build passes it over.
[[nodiscard]] QList<ConfigFailure> configurationFailures(const AppPaths &paths, const LanguageTable &texts);

// The two files as configurationFailures() read them, for the build that follows under the same
// lock (buildDeviceImage()) to take instead of reading them again. A file whose reading failed is
// not kept: the build reads it itself and says why it cannot.
struct ConfigFileBytes {
    QByteArray parGen;
    QByteArray access;
    bool parGenRead = false; // read, or found absent (then parGenAbsent)
    bool parGenAbsent = false;
    bool accessRead = false;
    bool accessAbsent = false;
};
[[nodiscard]] QList<ConfigFailure> configurationFailures(const AppPaths &paths, const LanguageTable &texts,
                                                         ConfigFileBytes *read);

// "Step 2: Set Communication" or "Step 3: wM-Bus Access", in the current language.
[[nodiscard]] QString stepTitle(const LanguageTable &texts, ConfigFailure::Step step);
// What a window shows for a failure: the message and the step to go back to.
[[nodiscard]] QString configFailureText(const LanguageTable &texts, const ConfigFailure &failure);

#pragma once

#include "checks/ConfigCheck.h"
#include "settings/AppPaths.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The bank.bin of many configurations at once, as building them one after the other would leave
// them (talvencfg-cli image build CONFIG...): each configuration is built whatever became of the
// ones before, on every core (the builds being independent), and held by its writer lock from
// reading to writing; the images are written through DeviceImageBatch, so that the disk is waited
// for once per group of configurations rather than once per configuration.
// A configuration is named as the command line names one (resolveConfiguration()).
class ImageBuildBatch {
public:
    // What the dialogs' checks (configurationFailures(), under the lock with the build) do: not
    // run; found and reported; found, reported and the configuration then not built.
    enum class Checks { Skip, Warn, Refuse };

    // What became of one configuration.
    struct Result {
        QString bankBinFile; // the bank.bin written; empty when it was not
        QString failure;     // why it was not, as a sentence for the user; empty when it was
        QList<ConfigFailure> checkFailures; // what the dialogs' checks found (not with Checks::Skip)
        [[nodiscard]] bool written() const { return failure.isEmpty(); }
    };

    // Called for each configuration, in the order given, once its group has been written.
    using Report = std::function<void(const QString &config, const Result &result)>;

    // At most this many configurations are locked and written at once: each held lock may keep a
    // file open, and a process may open only so many.
    static constexpr qsizetype GroupSize = 256;

    // The configurations are looked for with the program's folders `program`; all the locks of a
    // group share one wait of `lockWait` for other writers.
    ImageBuildBatch(const AppPaths &program, std::chrono::milliseconds lockWait,
                    Checks checks = Checks::Skip);

    // Builds and writes the bank.bin of every configuration in `configs`; true when all were written.
    [[nodiscard]] bool build(const QStringList &configs, const Report &report) const;

private:
    [[nodiscard]] bool buildGroup(const QStringList &configs, const Report &report) const;

    AppPaths m_program;
    std::chrono::milliseconds m_lockWait;
    Checks m_checks;
};

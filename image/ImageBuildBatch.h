#pragma once

#include "settings/AppPaths.h"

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
    // What became of one configuration.
    struct Result {
        QString bankBinFile; // the bank.bin written; empty when it was not
        QString failure;     // why it was not, as a sentence for the user; empty when it was
        [[nodiscard]] bool written() const { return failure.isEmpty(); }
    };

    // Called for each configuration, in the order given, once its group has been written.
    using Report = std::function<void(const QString &config, const Result &result)>;

    // At most this many configurations are locked and written at once: each held lock may keep a
    // file open, and a process may open only so many.
    static constexpr qsizetype GroupSize = 256;

    // The configurations are looked for with the program's folders `program`; all the locks of a
    // group share one wait of `lockWait` for other writers.
    ImageBuildBatch(const AppPaths &program, std::chrono::milliseconds lockWait);

    // Builds and writes the bank.bin of every configuration in `configs`; true when all were written.
    [[nodiscard]] bool build(const QStringList &configs, const Report &report) const;

private:
    [[nodiscard]] bool buildGroup(const QStringList &configs, const Report &report) const;

    AppPaths m_program;
    std::chrono::milliseconds m_lockWait;
};

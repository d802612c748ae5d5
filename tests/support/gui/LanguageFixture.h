#pragma once

#include "tests/support/TestUtil.h"
#include "tests/support/gui/LayoutCheck.h"

#include <QString>

#include <functional>

namespace TestUtil {

// A program folder whose settings choose the shipped language `language` (none: the program's own
// English), started up with the configuration `project` current, for a window's test in every
// language: a language the start-up did not take fails the test. `prepare` runs on the folder
// before the start-up reads it.
struct LanguageFixture : CurrentConfiguration {
    explicit LanguageFixture(const QString &language, const QString &project = QStringLiteral("Plant"),
                             const std::function<void(const ProgramFolder &)> &prepare = {})
        : CurrentConfiguration(project, [&](const ProgramFolder &folder) {
              if (prepare)
                  prepare(folder);
              if (!language.isEmpty())
                  useShippedLanguage(folder.path(), language);
          }) {
        if (!language.isEmpty() && ctx.settings.language != language)
            TestUtil::failTest(
                QStringLiteral("the program started in %1, not %2").arg(ctx.settings.language, language));
    }
};

} // namespace TestUtil

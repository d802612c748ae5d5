#include "i18n/SystemLanguage.h"

#include "settings/ProgramSettings.h"

namespace {

// The shipped languages by their language code; a language file names itself in its own words.
struct ShippedLanguage {
    const char *code;
    const char16_t *name;
};
constexpr ShippedLanguage Shipped[] = {
    {"en", u"English"}, {"de", u"Deutsch"}, {"fr", u"Français"}, {"it", u"Italiano"}};

} // namespace

QString systemLanguage(const QStringList &uiLanguages,
                       const std::function<bool(const QString &name)> &available) {
    for (const QString &tag : uiLanguages) {
        // "de-DE", "de_AT", "de": the language is what comes before the region.
        const QString code = tag.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        for (const ShippedLanguage &language : Shipped) {
            const QString name = QString::fromUtf16(language.name);
            if (code == QLatin1String(language.code) && available(name))
                return name;
        }
    }
    return ProgramSettings::DefaultLanguage;
}

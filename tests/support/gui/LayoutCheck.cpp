#include "tests/support/gui/LayoutCheck.h"

#include "settings/ProgramSettings.h"
#include "tests/support/TestUtil.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

namespace TestUtil {

QStringList shippedLanguages() {
    QStringList names;
    const QStringList files = QDir(QStringLiteral(TALVEN_SOURCE_DIR "/i18n/languages"))
                                  .entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        names.append(file.chopped(4));
    names.removeAll(QStringLiteral("English"));
    names.prepend(QStringLiteral("English"));
    return names;
}

void addShippedLanguageRows() {
    QTest::addColumn<QString>("language");
    for (const QString &language : shippedLanguages())
        QTest::newRow(qPrintable(language)) << language;
}

void useShippedLanguage(const QString &programDir, const QString &language) {
    const QString file = language + QStringLiteral(".lng");
    QDir(programDir).mkpath(QStringLiteral("LANGUAGE"));
    writeFile(programDir + QStringLiteral("/LANGUAGE/") + file,
              readFile(QStringLiteral(TALVEN_SOURCE_DIR "/i18n/languages/") + file));
    ProgramSettings settings = ProgramSettings::read(programDir + QStringLiteral("/Oxlen.xml"));
    settings.language = language;
    writeFile(programDir + QStringLiteral("/Oxlen.xml"), settings.toXml());
}

namespace {

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The width the caption of `w` needs, or -1 when `w` shows no one-line caption.
int neededWidth(const QWidget *w) {
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            return -1;
        return label->sizeHint().width();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text().isEmpty() ? -1 : button->sizeHint().width();
    if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
        if (group->title().isEmpty())
            return -1;
        return group->fontMetrics().horizontalAdvance(group->title()) +
               2 * group->fontMetrics().averageCharWidth();
    }
    return -1;
}

bool isLeafControl(const QWidget *w) {
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w);
}

void check(const QWidget *parent, QStringList *problems) {
    QList<const QWidget *> shown;
    for (const QObject *object : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(object);
        if (!w || w->isWindow() || !w->isVisibleTo(parent))
            continue;
        shown.append(w);
        const int needed = neededWidth(w);
        if (needed > w->width())
            problems->append(
                QStringLiteral("%1: caption needs %2 px, has %3").arg(nameOf(w)).arg(needed).arg(w->width()));
        // A scroll area's content is meant to be larger than its view: it scrolls.
        const auto *area = qobject_cast<const QScrollArea *>(parent->parentWidget());
        const bool scrolled = area && area->widget() == w;
        if (!scrolled && !parent->rect().contains(w->geometry()))
            problems->append(QStringLiteral("%1: outside %2").arg(nameOf(w), nameOf(parent)));
        check(w, problems);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            // Containers may share room with their own decorations; only controls the user reads
            // or clicks must not cover each other.
            if (!isLeafControl(shown[i]) || !isLeafControl(shown[j]))
                continue;
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                problems->append(QStringLiteral("%1 overlaps %2").arg(nameOf(shown[i]), nameOf(shown[j])));
        }
    }
}

} // namespace

QStringList layoutProblems(const QWidget *window) {
    QStringList problems;
    check(window, &problems);
    if (window->isWindow() && window->isVisible())
        problems << screenProblems(window);
    return problems;
}

QStringList screenProblems(const QWidget *window) {
    QStringList problems;
    const QScreen *screen = window->screen();
    if (!screen)
        return {QStringLiteral("%1: on no screen").arg(nameOf(window))};
    const QRect area = screen->availableGeometry();
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (!area.contains(window->frameGeometry()))
        problems << QStringLiteral("%1: frame %2 outside the screen's %3")
                        .arg(nameOf(window), text(window->frameGeometry()), text(area));
    const QRect inside = window->rect();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        // A button in a part that scrolls is brought into view by scrolling.
        bool scrolled = false;
        for (const QWidget *w = button->parentWidget(); w && w != window; w = w->parentWidget())
            scrolled = scrolled || qobject_cast<const QAbstractScrollArea *>(w);
        if (scrolled)
            continue;
        const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!inside.contains(at) || !area.contains(onScreen))
            problems << QStringLiteral("%1: button %2 not whole on the screen's %3")
                            .arg(nameOf(button), text(onScreen), text(area));
    }
    return problems;
}

} // namespace TestUtil

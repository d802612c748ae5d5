#include "cli/CommandDocs.h"

#include "cli/CliCommand.h"
#include "cli/CommandTable.h"
#include "base/ProductInfo.h"

#include <QRegularExpression>

namespace {

const char UsageHead[] =
    R"(Usage: talvencfg-cli [--help] [--version] [--data DIR] [--print-data-dir] COMMAND [ARGS]

Works on TalvenCfg's files without a display. It speaks English, whatever language the
configurator is set to, so that scripts can read what it prints.

Options:
  --data DIR                  use DIR as the data folder (Oxlen.xml, PROJECTS, the user's
                              LANGUAGE and MASTER) instead of the usual one; before or after
                              the command words
  --print-data-dir            print the data folder in use and end: the program folder for a
                              build or a portable copy, ~/.local/share/talvencfg when installed
CONFIG is the name of a configuration in PROJECTS, or the path of a configuration folder.

Commands:
)";

const char UsageTail[] = R"(
Run 'talvencfg-cli COMMAND --help' for a command's options.

Exit codes:
  0  done (ping: device found)
  1  failed: a check refused, a file could not be read or written, the device was not found
  2  wrong use: unknown command, option or key
  3  update: the ping found no device
  4  update: the updater did not end within the time limit
  update ends with the updater's own exit code once the updater has run.
Results go to standard output, errors to standard error.
)";

const char ManHead[] = R"(.SH NAME
talvencfg-cli \- work on TalvenCfg's files without a display
.SH SYNOPSIS
.B talvencfg-cli
.RB [ \-\-help ]
.RB [ \-\-version ]
.RB [ \-\-data
.IR DIR ]
.RB [ \-\-print\-data\-dir ]
.I COMMAND
.RI [ ARGS ]
.SH DESCRIPTION
.B talvencfg-cli
reads, checks, changes and builds the files of the configurator
.BR talvencfg (1)
from a terminal or a script, and sends a configuration to a device.
.I CONFIG
is the name of a configuration in the data folder's PROJECTS, or the path of a configuration
folder. Results go to standard output, errors to standard error, in English whatever
language the configurator is set to, so that scripts can read them. Run
.B talvencfg-cli
.I COMMAND
.B \-\-help
for the options of a command.
.SH OPTIONS
.TP
.BI \-\-data " DIR"
use
.I DIR
as the data folder (Oxlen.xml, PROJECTS, the user's LANGUAGE and MASTER) instead of the usual
one; accepted before or after the command words.
.TP
.B \-\-print\-data\-dir
print the data folder in use and end: the program folder for a build or an unpacked copy,
.I ~/.local/share/talvencfg
for an installed copy.
.TP
.BR \-\-help ", " \-\-version
print the usage or the version and end.
.SH COMMANDS
)";

const char ManTail[] = R"(.SH EXIT STATUS
0 on success (ping: the device was found), 1 when the work failed (a check refused, a file could
not be read or written, the device was not found, a key is wrong), 2 for a usage error, input
that is not a telegram, or a key to try when the AES module modules/libtalven_aes.so in the program folder
cannot be loaded; update: 3 when the ping found no device, 4 when the updater did not end
within 150 s, otherwise the updater's own exit code.
.SH SEE ALSO
.BR talvencfg (1)
)";

// The usage's columns: the command from the third, its text from the 31st.
constexpr int TextColumn = 30;

QString manEscape(QString text) {
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\e"))
        .replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

// A usage synopsis in roff: options bold, the names of values italic.
QString manSynopsis(const QString &synopsis) {
    static const QRegularExpression token(
        QStringLiteral(R"((--?[a-z][a-z-]*)|([A-Z][A-Z]*(=[A-Z]+)?(\.\.\.)?))"));
    QString result;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &m : token.globalMatch(synopsis)) {
        result += manEscape(synopsis.mid(at, m.capturedStart() - at));
        result += (m.capturedLength(1) > 0 ? QStringLiteral("\\fB") : QStringLiteral("\\fI")) +
                  manEscape(m.captured()) + QStringLiteral("\\fR");
        at = m.capturedEnd();
    }
    return result + manEscape(synopsis.mid(at));
}

QString bashWords(const QStringList &words) {
    return words.join(QLatin1Char(' '));
}

QString kindName(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::Config:
        return QStringLiteral("config");
    case ArgumentKind::File:
        return QStringLiteral("file");
    case ArgumentKind::LanguageFile:
        return QStringLiteral("lng");
    case ArgumentKind::Setting:
        return QStringLiteral("setting");
    case ArgumentKind::Text:
        break;
    }
    return QStringLiteral("text");
}

// "options=...; kinds=(...); repeat=0|1": what the completion offers after a leaf's words.
QString bashLeaf(const LeafCommand &leaf) {
    QStringList options;
    for (const CliOption *option : leaf.options) {
        for (const QString &name : option->names)
            options << CliOption::typed(name);
    }
    options << QStringLiteral("--help");
    QStringList kinds;
    for (const ArgumentKind kind : leaf.arguments)
        kinds << kindName(kind);
    return QStringLiteral("options=\"%1\"; kinds=(%2); repeat=%3")
        .arg(bashWords(options), bashWords(kinds))
        .arg(leaf.maxArguments < 0 ? 1 : 0);
}

} // namespace

namespace Cli {

QString usageText() {
    QString text = QString::fromUtf8(UsageHead);
    for (const LeafCommand &leaf : leafCommands()) {
        for (const UsageForm &form : leaf.forms) {
            const QString command = QStringLiteral("  ") + leaf.name() +
                                    (form.synopsis.isEmpty() ? QString() : QLatin1Char(' ') + form.synopsis);
            const QStringList lines = form.summary.split(QLatin1Char('\n'));
            text += command.size() + 2 <= TextColumn
                        ? command.leftJustified(TextColumn)
                        : command + QLatin1Char('\n') + QString(TextColumn, QLatin1Char(' '));
            text += lines.join(QLatin1Char('\n') + QString(TextColumn, QLatin1Char(' '))) + QLatin1Char('\n');
        }
    }
    return text + QString::fromUtf8(UsageTail);
}

QString manPage() {
    QString page =
        QStringLiteral(".TH TALVENCFG-CLI 1 \"December 2026\" \"TalvenCfg %1\" \"User Commands\"\n")
            .arg(ProductInfo::SoftwareVersion) +
        QString::fromUtf8(ManHead);
    for (const LeafCommand &leaf : leafCommands()) {
        for (const UsageForm &form : leaf.forms) {
            page += QStringLiteral(".TP\n\\fB%1\\fR").arg(manEscape(leaf.name()));
            if (!form.synopsis.isEmpty())
                page += QLatin1Char(' ') + manSynopsis(form.synopsis);
            QString summary = form.summary;
            summary.replace(QLatin1Char('\n'), QLatin1Char(' '));
            page += QLatin1Char('\n') + manEscape(summary) + QStringLiteral(".\n");
        }
    }
    return page + QString::fromUtf8(ManTail);
}

QString bashCompletion() {
    QStringList words;
    QStringList valued;
    QStringList files;
    QString cases;
    for (const CommandGroup &group : commandGroups()) {
        words << group.word;
        const QList<const LeafCommand *> leaves = leavesOf(group.word);
        cases += QStringLiteral("        %1)\n").arg(group.word);
        if (leaves.size() == 1 && leaves.constFirst()->words.size() == 1) {
            cases += QStringLiteral("            %1\n            ;;\n").arg(bashLeaf(*leaves.constFirst()));
            continue;
        }
        QStringList actions;
        QString actionCases;
        for (const LeafCommand *leaf : leaves) {
            actions << leaf->words.at(1);
            actionCases +=
                QStringLiteral("                %1) %2 ;;\n").arg(leaf->words.at(1), bashLeaf(*leaf));
        }
        cases += QStringLiteral("            if ((COMP_CWORD == i + 1)); then\n"
                                "                COMPREPLY=($(compgen -W \"%1 --help\" -- \"$cur\"))\n"
                                "                return\n"
                                "            fi\n"
                                "            first=$((i + 2))\n"
                                "            case ${COMP_WORDS[i + 1]} in\n"
                                "%2"
                                "            esac\n"
                                "            ;;\n")
                     .arg(bashWords(actions), actionCases);
    }
    for (const CommandGroup &group : commandGroups()) {
        for (const OptionHelp &help : group.options) {
            if (!help.option || help.option->valueName.isEmpty())
                continue;
            for (const QString &name : help.option->names) {
                const QString typed = CliOption::typed(name);
                if (!valued.contains(typed))
                    valued << typed;
                if (help.option->valueName == QLatin1String("FILE") && !files.contains(typed))
                    files << typed;
            }
        }
    }
    QString script =
        QStringLiteral(R"(# bash completion for talvencfg-cli (made by talvencfg-cli --help-bash-completion)
_talvencfg_cli() {
    local cur prev command i j n first options kinds repeat kind
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}

    if [[ $prev == --data ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    # The command is the first word that is not a global option (or the folder after --data).
    command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --data) ((i++)) ;;
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "--help --version --data --print-data-dir
            @WORDS@" -- "$cur"))
        return
    fi
    # The leaf command's options and the kinds of its positional arguments.
    options="--help"; kinds=(); repeat=0; first=$((i + 1))
    case $command in
@CASES@    esac

    case $prev in
        @FILES@) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        @VALUED@) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # Which positional argument this word is: the words before it that are neither options nor values.
    n=0
    for ((j = first; j < COMP_CWORD; j++)); do
        case ${COMP_WORDS[j]} in
            @VALUED@) ((j++)) ;;
            -*) ;;
            *) ((n++)) ;;
        esac
    done
    kind=${kinds[n]}
    if [[ -z $kind && $repeat == 1 && ${#kinds[@]} -gt 0 ]]; then
        kind=${kinds[${#kinds[@]} - 1]}
    fi
    case $kind in
        config) COMPREPLY=($(compgen -d -- "$cur")) ;;
        file) COMPREPLY=($(compgen -f -- "$cur")) ;;
        lng) COMPREPLY=($(compgen -f -X '!*.lng' -- "$cur") $(compgen -d -- "$cur")) ;;
        setting)
            COMPREPLY=($(compgen -S = -W "@SETTINGS@" -- "$cur"))
            compopt -o nospace 2>/dev/null
            ;;
    esac
}
complete -F _talvencfg_cli talvencfg-cli
)");
    script.replace(QStringLiteral("@WORDS@"), bashWords(words));
    script.replace(QStringLiteral("@CASES@"), cases);
    script.replace(QStringLiteral("@FILES@"), files.join(QLatin1Char('|')));
    script.replace(QStringLiteral("@VALUED@"), valued.join(QLatin1Char('|')));
    script.replace(QStringLiteral("@SETTINGS@"), bashWords(commSettingKeys()));
    return script;
}

} // namespace Cli

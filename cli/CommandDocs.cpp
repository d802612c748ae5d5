#include "cli/CommandDocs.h"

#include "cli/CliCommand.h"
#include "cli/CommandTable.h"
#include "base/ProductInfo.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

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
  7  update: the updater is still running after the wait; it is left running, its
     further output going to updater.log in the configuration's folder
  update ends with the updater's own exit code once the updater has ended.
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
cannot be loaded; update: 1 also when the dialogs' checks refuse the configuration, 3 when the ping
found no device, 7 when the updater is still running after the wait (150 s, or
.BR \-\-wait ):
it is never stopped, and its further output goes to updater.log in the configuration's folder;
otherwise the updater's own exit code; listen: 8 when the receiver cannot be opened, does not
answer its ping or refuses the radio mode, 9 when it went away while listening (the coverage of
what was heard is printed).
.SH SEE ALSO
.BR talvencfg (1)
)";

// The usage's columns: the command from the third, its text from the 31st.
constexpr int TextColumn = 30;

QString manEscape(QString text) {
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\e"))
        .replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

// Every name of the leaf's option that `typed` names, as typed ("-o", "--output"); `typed` alone
// when the leaf has no such option.
QStringList optionForms(const LeafCommand &leaf, const QString &typed) {
    for (const CliOption *option : leaf.options) {
        QStringList forms;
        for (const QString &name : option->names)
            forms << CliOption::typed(name);
        if (forms.contains(typed))
            return forms;
    }
    return {typed};
}

// A usage synopsis of `leaf` in roff: options bold, with each of their names ("-o|--output"), the
// names of values italic.
QString manSynopsis(const LeafCommand &leaf, const QString &synopsis) {
    static const QRegularExpression token(
        QStringLiteral(R"((--?[a-z][a-z-]*)|([A-Z][A-Z]*(=[A-Z]+)?(\.\.\.)?))"));
    QString result;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &m : token.globalMatch(synopsis)) {
        result += manEscape(synopsis.mid(at, m.capturedStart() - at));
        if (m.capturedLength(1) > 0) {
            QStringList forms;
            for (const QString &form : optionForms(leaf, m.captured()))
                forms << QStringLiteral("\\fB") + manEscape(form) + QStringLiteral("\\fR");
            result += forms.join(QLatin1Char('|'));
        } else {
            result += QStringLiteral("\\fI") + manEscape(m.captured()) + QStringLiteral("\\fR");
        }
        at = m.capturedEnd();
    }
    return result + manEscape(synopsis.mid(at));
}

// `text` in lines of at most `width` characters, each after `indent` blanks but the first, which
// goes on from what stands before it.
QString wrapped(const QString &text, int indent, int width) {
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines << line;
    return lines.join(QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
}

using HelpRows = QList<std::pair<QString, QString>>;

// The width of the names' column of the help: the longest name.
qsizetype nameColumn(const HelpRows &rows, qsizetype column = 0) {
    for (const auto &row : rows)
        column = std::max(column, row.first.size());
    return column;
}

// The help's lines of names and their texts, the texts from the column after `column`.
QString helpColumns(const HelpRows &rows, qsizetype column) {
    constexpr int Width = 79;
    const int indent = int(column) + 4;
    QString text;
    for (const auto &[names, description] : rows)
        text += QStringLiteral("  ") + names.leftJustified(column + 2) + wrapped(description, indent, Width) +
                QLatin1Char('\n');
    return text;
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
    case ArgumentKind::FileOrConfig:
        return QStringLiteral("fileconfig");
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

QString commandHelp(const QString &word) {
    const CommandGroup *commandGroup = group(word);
    if (!commandGroup)
        return {};
    QStringList synopsis;
    for (const ArgumentHelp &argument : commandGroup->arguments) {
        if (argument.name == QLatin1String("action")) {
            QStringList actions;
            for (const LeafCommand *leaf : leavesOf(word))
                actions << leaf->words.value(1);
            synopsis << actions.join(QLatin1Char('|'));
        } else {
            synopsis << (argument.syntax.isEmpty() ? argument.name : argument.syntax);
        }
    }
    HelpRows options;
    for (const OptionHelp &help : commandGroup->options) {
        if (!help.option) {
            options.append({QStringLiteral("-h, --help"), QStringLiteral("print this help")});
            continue;
        }
        QStringList names;
        for (const QString &name : help.option->names)
            names << CliOption::typed(name);
        const QString value = help.option->valueName.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" <%1>").arg(help.option->valueName);
        options.append({names.join(QStringLiteral(", ")) + value, help.description});
    }
    HelpRows arguments;
    for (const ArgumentHelp &argument : commandGroup->arguments)
        arguments.append({argument.name, argument.description});
    const qsizetype column = nameColumn(arguments, nameColumn(options));
    return QStringLiteral("Usage: talvencfg-cli %1 [options] %2\n")
               .arg(word, synopsis.join(QLatin1Char(' '))) +
           wrapped(commandGroup->description, 0, 79) + QStringLiteral("\n\nOptions:\n") +
           helpColumns(options, column) + QStringLiteral("\nArguments:\n") + helpColumns(arguments, column);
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
                page += QLatin1Char(' ') + manSynopsis(leaf, form.synopsis);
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

# The configurations of the data folder (the one after --data on the line, else the usual one)
# that begin with the word typed, as 'talvencfg-cli config list' prints them.
_talvencfg_cli_configs() {
    local data=() name k
    for ((k = 1; k < COMP_CWORD - 1; k++)); do
        [[ ${COMP_WORDS[k]} == --data ]] && data=(--data "${COMP_WORDS[k + 1]}")
    done
    while IFS= read -r name; do
        [[ -n $name && $name == "$cur"* ]] && COMPREPLY+=("$name")
    done < <("${COMP_WORDS[0]}" "${data[@]}" config list 2>/dev/null)
}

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
        # A CONFIG is a configuration's name or the path of its folder.
        config)
            _talvencfg_cli_configs
            mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -d -- "$cur")
            compopt -o filenames 2>/dev/null
            ;;
        file) COMPREPLY=($(compgen -f -- "$cur")) ;;
        fileconfig)
            _talvencfg_cli_configs
            mapfile -t -O ${#COMPREPLY[@]} COMPREPLY < <(compgen -f -- "$cur")
            compopt -o filenames 2>/dev/null
            ;;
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

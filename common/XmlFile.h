#pragma once

#include <QDomDocument>
#include <QString>

// Loading and saving of the program's XML files (settings and configuration).
namespace XmlFile {

// Parses the file. On failure returns false and puts a message for the user into *error
// (the parser's words with line and column, or the system's reason the file could not be read).
[[nodiscard]] bool load(const QString &path, QDomDocument &doc, QString *error);
[[nodiscard]] bool parse(const QByteArray &bytes, QDomDocument &doc, QString *error);

// The document's first node, whatever its kind: the files' readers take it as the root.
[[nodiscard]] QDomNode firstNode(const QDomDocument &doc);

// The text of the first child element of `parent` named exactly `name`; false when the element is
// missing or holds anything but plain text.
[[nodiscard]] bool childText(const QDomNode &parent, const QString &name, QString *text);

// Serialises without an XML declaration and without indentation, UTF-8.
[[nodiscard]] QByteArray toBytes(const QDomDocument &doc);

} // namespace XmlFile

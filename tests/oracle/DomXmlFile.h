#pragma once

#include <QDomDocument>
#include <QString>

// The document-tree side of the program's XML files, as the program first read and wrote them: kept
// with the oracle readers (DomReaders) for the tests and the differential fuzz target.
namespace XmlFile {

// Parses the file. On failure returns false and puts a message for the user into *error
// (the parser's words with line and column, or the system's reason the file could not be read).
[[nodiscard]] bool load(const QString &path, QDomDocument &doc, QString *error);
[[nodiscard]] bool parse(const QByteArray &bytes, QDomDocument &doc, QString *error);

// The document's first node, whatever its kind: the files' readers take it as the root.
[[nodiscard]] QDomNode firstNode(const QDomDocument &doc);

// The whole text of the first child element of `parent` named exactly `name`: its character data,
// CDATA sections and references joined, comments and processing instructions skipped. False when
// the element is missing or holds an element.
[[nodiscard]] bool childText(const QDomNode &parent, const QString &name, QString *text);

// Serialises without an XML declaration and without indentation, UTF-8.
[[nodiscard]] QByteArray toBytes(const QDomDocument &doc);

} // namespace XmlFile

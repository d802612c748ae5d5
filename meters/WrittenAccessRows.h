#pragma once

#include "meters/AccessList.h"

#include <QByteArray>

#include <memory>

// The rows of an access list in exactly the form the program writes it: the root element with no
// attributes, then "row" elements with all the attributes in column order, in double quotes,
// each after one space, with values of ASCII without "&", "<", tab or line feed; blanks between
// the elements, and blanks and comments after the root. Such a file is scanned in one pass over
// its bytes, with the attribute names compared whole at the places they must stand, and read as
// the general reader would read it.
//
// Anything else is not taken (isWrittenForm() is false, and no row is given), whether it would
// read well or fail: the general reader reads it, with its messages. The rows' texts are kept
// from scan to scan on each thread.
class WrittenAccessRows {
public:
    explicit WrittenAccessRows(const QByteArray &bytes);
    ~WrittenAccessRows();
    WrittenAccessRows(const WrittenAccessRows &) = delete;
    WrittenAccessRows &operator=(const WrittenAccessRows &) = delete;

    [[nodiscard]] bool isWrittenForm() const { return m_written; }
    [[nodiscard]] int size() const { return m_count; }
    // Every attribute is present; the texts are valid while this object lives.
    [[nodiscard]] const AccessRowCells &row(int i) const { return m_rows[i]; }

    struct Buffers;

private:
    Buffers *m_buffers = nullptr;
    std::unique_ptr<Buffers> m_ownBuffers; // taken from the spare buffers, given back at the end
    const AccessRowCells *m_rows = nullptr;
    int m_count = 0;
    bool m_written = false;
};

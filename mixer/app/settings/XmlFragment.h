// Whole XML elements carried from a file that is read to the same file written again: what the
// program does not understand of its settings goes back as it came.
#pragma once

#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace XmlFragment {

// With the reader on a start element: that element with its content as XML text. The reader is
// left on the element's end (or where the document broke off).
QString capture(QXmlStreamReader& reader);

// Writes a captured element: its start tag placed by the writer, its content exactly as captured.
void write(QXmlStreamWriter& writer, const QString& fragment);

// The name of a captured element.
QString name(const QString& fragment);

} // namespace XmlFragment

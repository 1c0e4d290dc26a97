#pragma once

#include "persistence/ziptools.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The programs that read what the exporters write (LibreOffice, pandoc,
// xmllint, unzip, epubcheck), on top of the ZIP tests' findTool and runTool.
// Tests skip when a program is missing.
namespace iw::test {

// The epubcheck jar, run with "java -jar" (the epubcheck wrapper needs
// binfmt_misc, which containers often lack); empty when it or java is absent.
QString epubcheckJar();
// Converts every file to UTF-8 text with one LibreOffice process (each start
// costs seconds) and a private profile below workFolder. The result maps an
// input's base name to its text, byte-order mark removed; files that did not
// convert are missing. The inputs need distinct base names.
QHash<QString, QString> convertWithLibreOffice(const QStringList &files, const QString &workFolder);
// The runs of letters in text order, lower-cased: what two renderings of one
// text must agree on whatever their layout, bullets and numbering.
QStringList letterWords(const QString &text);

} // namespace iw::test

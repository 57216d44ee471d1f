/*
 * Carries texts between Windows-1250 and Qt's Unicode by way of UTF-8, while paths bypass that
 * code page, so a file name it cannot hold still survives the trip.
 */
#include "qt/qt_text.h"

#include <QByteArray>
#include <QFile>

#include "model/text_encoding.h"

namespace pelk::qt {

QString ToQString(std::string_view text) {
  const std::string utf8 = Utf8FromCp1250(text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return Cp1250FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString ToQPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return QString::fromStdWString(path.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

std::filesystem::path FromQPath(const QString& path) {
#ifdef _WIN32
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString ToDisplayLines(std::string_view text) {
  QString lines = ToQString(text);
  // The pairs go first: if lone "\r" were replaced before them, "a\r\nb" would become "a\n\nb",
  // with an empty line between.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

}  // namespace pelk::qt

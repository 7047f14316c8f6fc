/*
 * Reads text files into lists of lines, writes such lists back, converts them to and from an
 * editor's single string, and prints them. A file passes checks of its kind, size and content
 * before it is decoded as strict UTF-8 or, failing that, as Latin-1. The encoding found travels
 * with the lines, so that EncodingForSave can choose the one WriteTextFile is to use. Reading and
 * writing report a failure as a message in their result and set ok only at the end of a successful
 * run.
 */
#include "engine/text/TextFile.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringConverter>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/files/FileReplace.h"

namespace zel {

namespace {

// The UTF-8 byte order mark. DecodeTextBytes skips exactly these three bytes, and EncodeTextLines
// puts them back.
constexpr char kBom[] = "\xEF\xBB\xBF";

QString CannotOpen(const QString& fileName, const QString& reason) {
  return QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason);
}

QString CannotCreate(const QString& fileName, const QString& reason) {
  return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
}

QString SystemMessage(int error) {
  return QString::fromStdString(std::generic_category().message(error));
}

// Checked before opening: opening a pipe would wait for a writer, and a device such as
// /dev/zero never ends.
QString NotReadableReason(const QString& fileName) {
  // An empty reason means the file may be opened. The status follows symbolic links, so a link
  // counts as what it points to, and the error code overload reports a failure without throwing.
  const std::filesystem::path path(QFile::encodeName(fileName).toStdString());
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) return QString::fromStdString(ec.message());
  if (std::filesystem::is_directory(status)) return SystemMessage(EISDIR);
  if (!std::filesystem::is_regular_file(status)) return QStringLiteral("Not a regular file.");
  return {};
}

QString TooLarge(const QString& fileName) {
  return QStringLiteral("The file \"%1\" is too large to open as text (more than %2 MiB).")
      .arg(fileName)
      .arg(MaxTextFileBytes / (1024 * 1024));
}

// Strict UTF-8: an invalid or truncated sequence makes the whole text Latin-1.
bool DecodeUtf8(QByteArrayView bytes, QString& out) {
  // Stateless makes a sequence cut off at the end an error instead of a wait for more bytes.
  // ConvertInitialBom keeps a leading mark as a character, since the caller has already removed
  // the one that counts.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  // The conversion happens in this assignment, so hasError can only be asked after it. On failure
  // out holds replacement characters and the caller must overwrite it.
  out = decoder.decode(bytes);
  return !decoder.hasError();
}

// The largest prefix of the text (at most limit units) that does not end inside a surrogate pair.
qsizetype CutPoint(const QString& text, qsizetype limit) {
  // Past this line the text is longer than limit, so at(limit) exists. With a limit of 10 and a
  // pair at 9 and 10 the cut falls at 9.
  if (text.size() <= limit) return text.size();
  if (limit > 0 && text.at(limit - 1).isHighSurrogate() && text.at(limit).isLowSurrogate())
    return limit - 1;
  return limit;
}

}  // namespace

TextReadResult ReadTextFile(const QString& fileName) {
  TextReadResult result;
  if (const QString reason = NotReadableReason(fileName); !reason.isEmpty()) {
    result.error = CannotOpen(fileName, reason);
    return result;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    result.error = CannotOpen(fileName, file.errorString());
    return result;
  }
  // Refusing by the reported size first spares reading a huge file into memory.
  if (file.size() > MaxTextFileBytes) {
    result.error = TooLarge(fileName);
    return result;
  }
  // One byte more than allowed tells a file that grew since its size was taken.
  const QByteArray bytes = file.read(MaxTextFileBytes + 1);
  if (file.error() != QFileDevice::NoError) {
    result.error = QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString());
    return result;
  }
  if (bytes.size() > MaxTextFileBytes) {
    result.error = TooLarge(fileName);
    return result;
  }
  // DecodeTextBytes tests this again for bytes that come from elsewhere; testing here lets the
  // message name the file.
  if (HoldsBinaryData(bytes)) {
    result.error = BinaryDataText(fileName, QStringLiteral("text"));
    return result;
  }
  return DecodeTextBytes(bytes);
}

TextReadResult DecodeTextBytes(const QByteArray& bytes) {
  TextReadResult result;
  if (HoldsBinaryData(bytes)) {
    result.error = QStringLiteral("The text holds binary data (NUL bytes).");
    return result;
  }
  QString text;
  QByteArrayView view(bytes);
  // A mark followed by invalid UTF-8 fails both attempts and ends as Latin-1, the mark's bytes
  // then being three ordinary characters. Plain ASCII and empty input count as UTF-8 without a
  // mark.
  if (view.startsWith(kBom) && DecodeUtf8(view.sliced(3), text)) {
    result.encoding = TextEncoding::Utf8Bom;
  } else if (DecodeUtf8(view, text)) {
    result.encoding = TextEncoding::Utf8;
  } else {
    // Latin-1 gives each byte a character of its own, so this last resort cannot fail.
    text = QString::fromLatin1(bytes);
    result.encoding = TextEncoding::Latin1;
  }
  result.lines = SplitTextLines(text);
  result.ok = true;
  return result;
}

// CR, LF and CR LF each end one line, even when mixed: "a\r\n\nb" gives "a", "" and "b". A line
// end at the very end adds no empty line, and empty text gives no lines.
QStringList SplitTextLines(QStringView text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.sliced(start, i - start).toString());
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(text.sliced(start).toString());
  return lines;
}

// Every line, the last included, is written with CR LF, whatever line ends the text was read with.
// Latin-1 cannot hold characters above 0xFF, so the encoding should come from EncodingForSave.
QByteArray EncodeTextLines(const QStringList& lines, TextEncoding encoding) {
  qsizetype total = 0;
  for (const QString& line : lines)
    total += line.size() + 2;
  QString text;
  text.reserve(total);
  for (const QString& line : lines) {
    text += line;
    text += u"\r\n";
  }
  switch (encoding) {
    case TextEncoding::Latin1:
      return text.toLatin1();
    case TextEncoding::Utf8Bom:
      return QByteArray(kBom) + text.toUtf8();
    case TextEncoding::Utf8:
      break;
  }
  return text.toUtf8();
}

// Both UTF-8 forms are kept as loaded. Latin-1 is kept until a character no longer fits: one euro
// sign (U+20AC) turns the whole file into UTF-8 without a mark.
TextEncoding EncodingForSave(const QStringList& lines, TextEncoding loaded) {
  if (loaded != TextEncoding::Latin1) return loaded;
  for (const QString& line : lines)
    for (QChar c : line)
      if (c.unicode() > 0xFF) return TextEncoding::Utf8;
  return TextEncoding::Latin1;
}

TextWriteResult WriteTextFile(const QString& fileName, const QStringList& lines,
                              TextEncoding encoding) {
  TextWriteResult result;
  const QByteArray bytes = EncodeTextLines(lines, encoding);
  // A text is saved only where a file can be made beside it, as it always was.
  FileReplacer file(fileName, FileReplacer::InPlaceWrite::Refused);
  if (!file.Open()) {
    result.error = CannotCreate(fileName, file.ErrorString());
    return result;
  }
  // Commit is tried only once Write has succeeded; a failure of either is reported and then
  // cancelled.
  if (!file.Write(bytes) || !file.Commit()) {
    result.error = QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.ErrorString());
    file.Cancel();
    return result;
  }
  result.ok = true;
  return result;
}

// Ending the last line too lets MemoTextToLines return the same list: "a" and "" become "a\n\n"
// and split into "a" and "" again. Without it a final empty line would be lost.
QString LinesToMemoText(const QStringList& lines) {
  qsizetype total = 0;
  for (const QString& line : lines)
    total += line.size() + 1;
  QString text;
  text.reserve(total);
  for (const QString& line : lines) {
    text += line;
    text += u'\n';
  }
  return text;
}

QStringList MemoTextToLines(const QString& memoText) {
  // The editor separates its paragraphs with U+2029 in its raw text and with LF in plain text.
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = memoText.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = memoText.at(i);
    if (c != u'\n' && c != QChar::ParagraphSeparator) continue;
    lines.append(memoText.sliced(start, i - start));
    start = i + 1;
  }
  if (start < n) lines.append(memoText.sliced(start));
  return lines;
}

// The cut comes first, so the replacements below work on a bounded text.
QString PasteText(const QString& clipboardText) {
  QString text = clipboardText.left(CutPoint(clipboardText, MaxPasteChars));
  if (text.contains(u'\r')) {
    // Pairs must go before single CRs, or each CR LF would turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
  }
  return text;
}

// Returns the number of pages begun: 0 when the device cannot be painted on, 1 for an empty list,
// and fewer than the whole when printing stops early.
int PrintTextLines(QPagedPaintDevice& device, const QStringList& lines, const QFont& font,
                   PrintProgress* progress) {
  QFont printFont = font;
  // A pixel size would come out tiny on a fine printer, so it becomes points at 96 pixels to the
  // inch: 16 pixels give 12 points.
  if (font.pixelSize() > 0) printFont.setPointSizeF(font.pixelSize() * 72.0 / 96.0);

  QPainter painter;
  if (!painter.begin(&device)) return 0;
  painter.setFont(printFont);
  painter.setPen(Qt::black);
  // Measured for the device, so that line heights are in the same units as its width and height.
  const QFontMetricsF metrics(printFont, &device);
  const qreal lineHeight = metrics.lineSpacing();
  const qreal pageWidth = device.width();
  const qreal pageHeight = device.height();
  // Nothing past the right edge shows, so a very long line is cut long before laying it out.
  const qsizetype maxChars =
      qsizetype(pageWidth / std::max<qreal>(1.0, metrics.averageCharWidth())) * 8 + 256;

  // A line taller than a whole page still prints, alone on its page.
  auto breaksBefore = [&](qreal y) { return y > 0 && y + lineHeight > pageHeight; };
  if (progress) {
    int count = 1;
    qreal y = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (breaksBefore(y)) {
        ++count;
        y = 0;
      }
      y += lineHeight;
    }
    progress->Pages = count;
    progress->StartPage(1);
  }

  int pages = 1;
  qreal y = 0;
  for (const QString& line : lines) {
    if (breaksBefore(y)) {
      // A stop is looked for only between pages: the current page is finished and no blank one is
      // begun.
      if (progress && progress->Stopped()) break;
      if (!device.newPage()) break;
      ++pages;
      if (progress) progress->StartPage(pages);
      y = 0;
    }
    const QString shown = line.size() > maxChars ? line.left(CutPoint(line, maxChars)) : line;
    painter.drawText(QRectF(0, y, pageWidth, lineHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, shown);
    y += lineHeight;
  }
  painter.end();
  return pages;
}

}  // namespace zel

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "engine/core/PrintOutcome.h"

class QFont;
class QPagedPaintDevice;

namespace zel {

// How the bytes of a text file map to characters. A file that is valid UTF-8 (plain ASCII
// included) is read as UTF-8, with or without a leading byte-order mark; any other file is
// 8-bit text read as Latin-1, which maps every byte to one character and back. Writing with
// the encoding a file was read with reproduces its bytes exactly.
enum class TextEncoding { Utf8, Utf8Bom, Latin1 };

// Larger files are refused rather than read: the editor holds the whole text in memory and
// takes seconds per ten megabytes to lay it out. The largest workspace file still fits.
inline constexpr qint64 MaxTextFileBytes = qint64(24) * 1024 * 1024;
// The paste buffer holds 100000 bytes: at most 99999 characters and the terminator.
inline constexpr int MaxPasteChars = 99999;

struct TextReadResult {
  bool ok = false;
  QString error;  // the message for the user when !ok
  QStringList lines;
  TextEncoding encoding = TextEncoding::Utf8;
};

struct TextWriteResult {
  bool ok = false;
  QString error;
};

// A file holding NUL bytes is binary data, not text of any kind. (Inline: the data-file reader
// uses it without the rest of the text file code.)
inline bool HoldsBinaryData(QByteArrayView bytes) {
  return bytes.contains('\0');
}
// The message for such a file, opened as `asWhat` ("text", "a data file").
inline QString BinaryDataText(const QString& fileName, const QString& asWhat) {
  return QStringLiteral("The file \"%1\" holds binary data (NUL bytes) and cannot be opened as %2.")
      .arg(fileName, asWhat);
}

// Reads a file as lines. CR LF, a lone LF and a lone CR each end a line; a last line without
// an ending still counts, and an empty file has no lines. Refuses (with a message) what is not
// a readable regular file, a file above MaxTextFileBytes and a file holding NUL bytes, which is
// binary data that the editor could neither show nor write back.
TextReadResult ReadTextFile(const QString& fileName);

// The decoding and line splitting of ReadTextFile on bytes already in memory (no size cap).
TextReadResult DecodeTextBytes(const QByteArray& bytes);
// Splits decoded text at CR LF, LF and CR.
QStringList SplitTextLines(QStringView text);
// Each line followed by CR LF, in the given encoding.
QByteArray EncodeTextLines(const QStringList& lines, TextEncoding encoding);
// The encoding to write lines with, given the one they were read with: Latin-1 text that has
// gained characters Latin-1 cannot hold is written as UTF-8 instead of losing them.
TextEncoding EncodingForSave(const QStringList& lines, TextEncoding loaded);

// Writes each line followed by CR LF. The file is replaced atomically: a failed write leaves
// the old file as it was.
TextWriteResult WriteTextFile(const QString& fileName, const QStringList& lines,
                              TextEncoding encoding);

// The editor shows every line followed by a line break, so a trailing empty line of the file
// survives the trip through the editor; reading the editor's text back drops the one empty
// line after the last break.
QString LinesToMemoText(const QStringList& lines);
QStringList MemoTextToLines(const QString& memoText);

// What a paste inserts from the clipboard's text: its first MaxPasteChars characters (never
// half of a surrogate pair), with CR LF and lone CR turned into the editor's line break.
QString PasteText(const QString& clipboardText);

// Prints lines, one printed line per line, in the given font (a pixel size counts at 96 pixels
// per inch so the paper shows the screen's size), from the top left of the printable area,
// starting a new page whenever the next line does not fit. Tabs expand; what runs past the
// right edge is cut off. Returns the number of pages, 0 when the device cannot be painted on.
// With a progress, the pages are counted first and reported as they begin, and a stop request
// ends the document before the next page.
int PrintTextLines(QPagedPaintDevice& device, const QStringList& lines, const QFont& font,
                   PrintProgress* progress = nullptr);

}  // namespace zel

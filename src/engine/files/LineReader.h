#pragma once

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QtGlobal>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace zel {

// The bytes of a text file front to back, for every reader of the program's files (data files,
// preferences, imported tables). A device is read once through a fixed buffer, so memory stays
// bounded whatever the shape of the file (no line ends, one huge line, binary). Lines end with
// CR LF, a lone LF or a lone CR; the reader counts the line ends it passes, so a message can
// name the line it stopped on.
class LineReader {
 public:
  static constexpr qint64 ChunkSize = qint64(1) << 16;

  // Streams an open device. More than maxBytes in all ends the reading (TooLarge: a file that
  // grew after its size was checked). With refuseBinary, a chunk holding a NUL byte ends the
  // reading and Binary() tells so.
  LineReader(QIODevice& device, qint64 maxBytes, bool refuseBinary);
  // Bytes already in memory. With `truncated` they are only the start of a longer file: running
  // into their end is noted (Overrun), since whatever was decided there might read differently
  // in full.
  explicit LineReader(QByteArrayView bytes, bool truncated = false);

  // The byte at the cursor, or -1 at the end (also after a failure).
  int Peek() {
    if (pos_ == len_ && !Fill()) return -1;
    return static_cast<unsigned char>(data_[pos_]);
  }
  void Next() { ++pos_; }

  static bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

  // Blanks between fields: every control character and the blank, except the line ends.
  void SkipBlanks() {
    for (int c = Peek(); c >= 0 && c <= 32 && !IsLineEnd(c); c = Peek())
      Next();
  }
  // Blanks and line ends alike, so that empty lines are passed over.
  void SkipSpace() {
    for (int c = Peek(); c >= 0 && c <= 32; c = Peek()) {
      if (IsLineEnd(c))
        PassLineEnd(c);
      else
        Next();
    }
  }
  // Up to and including the next line end; CR LF counts as one.
  void SkipLine() {
    int c = Peek();
    while (c >= 0 && !IsLineEnd(c)) {
      Next();
      c = Peek();
    }
    if (c >= 0) PassLineEnd(c);
  }
  // The line end at the cursor (c, its first byte, already peeked).
  void PassLineEnd(int c) {
    Next();
    ++line_;
    if (c == '\r' && Peek() == '\n') Next();
  }

  // The run of characters above 32 at the cursor, at most `max` of them, copied to `buf`; a
  // longer run is left for the next call.
  std::string_view ReadToken(char* buf, int max) {
    int n = 0;
    for (int c = Peek(); c > 32 && n < max; c = Peek()) {
      buf[n++] = char(c);
      Next();
    }
    return std::string_view(buf, size_t(n));
  }
  // The same without a bound other than `max` bytes of `out`.
  void ReadToken(std::string& out, qsizetype max);

  // The rest of the line into `line` (its end passed over, not included): at most maxLength
  // bytes are kept and `cut` tells whether more were passed over. False at the end of the input.
  bool ReadLine(std::string& line, qsizetype maxLength, bool& cut);

  // The bytes already read from the cursor on (empty at the end of what is read so far): a
  // reader may look at a whole line there at once, then move over it with Skip.
  std::string_view Buffered() const { return std::string_view(data_ + pos_, size_t(len_ - pos_)); }
  // Moves the cursor over n of the Buffered bytes, none of them a line end.
  void Skip(qsizetype n) { pos_ += n; }
  // The line at the cursor, without its end, when it lies whole in the Buffered bytes with its
  // end; empty otherwise (also for an empty line). A reader takes the common line at once this
  // way, then passes it with Skip and PassLineEnd.
  std::string_view HeldLine() const {
    const std::string_view held = Buffered();
    const char* from = held.data();
    const void* lf = std::memchr(from, '\n', held.size());
    const size_t lfAt = lf ? size_t(static_cast<const char*>(lf) - from) : held.size();
    const void* cr = std::memchr(from, '\r', lfAt);
    const size_t end = cr ? size_t(static_cast<const char*>(cr) - from) : lfAt;
    // A CR as the last byte held may be the first half of a CR LF: the slow way tells.
    if (end >= held.size() || (cr && end + 1 >= held.size())) return {};
    return held.substr(0, end);
  }

  // The 1-based number of the line the cursor is on.
  qint64 LineNumber() const { return line_; }
  // Bytes passed so far.
  qint64 Offset() const { return base_ + pos_; }

  bool Failed() const { return failed_; }
  bool TooLarge() const { return tooLarge_; }
  bool Binary() const { return binary_; }
  bool Overrun() const { return overrun_; }
  const QString& ErrorString() const { return error_; }

 private:
  bool Fill();

  QIODevice* device_ = nullptr;
  std::unique_ptr<char[]> own_;
  const char* data_ = nullptr;
  qint64 pos_ = 0, len_ = 0, base_ = 0, maxBytes_ = 0;
  qint64 line_ = 1;
  bool refuseBinary_ = false, truncated_ = false;
  bool ended_ = false, failed_ = false, tooLarge_ = false, binary_ = false, overrun_ = false;
  QString error_;
};

}  // namespace zel

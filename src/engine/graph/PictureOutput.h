#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <functional>

namespace zel {

// Where the bytes of a picture go as they are made: the file being saved, or memory. False when
// they could not be taken.
using PictureSink = std::function<bool(const char* data, qint64 size)>;

// The device the vector writers (SVG, PDF) write into. Every piece goes on to the sink as it
// comes, so the finished document is never held a second time beside the writer's own work.
// The writers may close it; that closes nothing of the sink's.
//
// For SVG it also mends what the writer leaves: titles may hold control characters, which XML
// allows in no form, not even escaped, and U+FFFE and U+FFFF, no characters either; each becomes
// the box the screen draws for them (U+25A1). A picture drawn at one resolution may state its
// size at another: the width and height of the <svg> element are then replaced.
class PictureOutput : public QIODevice {
 public:
  explicit PictureOutput(PictureSink sink);

  // SVG: only the characters XML allows go on.
  void KeepXmlCharactersOnly() { xmlOnly_ = true; }
  // SVG: the document states `size` pixels at `dpi` as its width and height in millimetres.
  void StateSize(QSize size, int dpi);

  // Passes on what is still held back (at most the start of a character that may be refused,
  // or a document too short to state its size in); false when the sink refused any piece.
  bool Finish();
  bool Failed() const { return failed_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  void Pass(const char* data, qint64 size);
  void Filter(const char* data, qint64 size);
  void Send(const char* data, qint64 size);

  PictureSink sink_;
  bool failed_ = false;
  bool xmlOnly_ = false;
  QByteArray stated_;  // the width and height to state, until they are
  QByteArray head_;    // the document's start while it is searched for the size to replace
  QByteArray carry_;   // the end of the last piece, which the next may make a refused character
};

}  // namespace zel

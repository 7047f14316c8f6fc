#include "engine/graph/PictureOutput.h"

#include <QString>
#include <algorithm>
#include <string_view>
#include <utility>

namespace zel {

namespace {

// The sign the screen draws for a character its font has none for.
constexpr char Box[] = "\xE2\x96\xA1";
constexpr qint64 BoxBytes = 3;

// The writers put the <svg> element first: a start this long without it has none to replace.
constexpr qint64 HeadLimit = qint64(1) << 16;

constexpr double MmPerInch = 25.4;

bool IsNonCharacterEnd(uchar c) {
  return c == 0xBE || c == 0xBF;
}

}  // namespace

PictureOutput::PictureOutput(PictureSink sink) : sink_(std::move(sink)) {}

void PictureOutput::StateSize(QSize size, int dpi) {
  stated_ = QStringLiteral(" width=\"%1mm\" height=\"%2mm\"\n ")
                .arg(size.width() * MmPerInch / dpi, 0, 'g', 6)
                .arg(size.height() * MmPerInch / dpi, 0, 'g', 6)
                .toLatin1();
}

void PictureOutput::Send(const char* data, qint64 size) {
  if (size > 0 && !failed_ && !sink_(data, size)) failed_ = true;
}

void PictureOutput::Pass(const char* data, qint64 size) {
  if (xmlOnly_)
    Filter(data, size);
  else
    Send(data, size);
}

void PictureOutput::Filter(const char* p, qint64 n) {
  if (n <= 0) return;
  qint64 i = 0;
  if (!carry_.isEmpty()) {
    // The last piece ended in 0xEF (0xBF): this one tells whether it began U+FFFE or U+FFFF.
    const QByteArray joined =
        carry_ + QByteArray(p, qsizetype(std::min<qint64>(n, 3 - carry_.size())));
    if (uchar(joined[1]) == 0xBF && joined.size() < 3) {
      carry_ = joined;
      return;
    }
    if (uchar(joined[1]) == 0xBF && IsNonCharacterEnd(uchar(joined[2]))) {
      Send(Box, BoxBytes);
      i = 3 - carry_.size();
    } else {
      Send(carry_.constData(), carry_.size());
    }
    carry_.clear();
  }
  qint64 run = i;  // the start of the bytes that go on as they are
  while (i < n) {
    const auto c = uchar(p[i]);
    qint64 refused = 0;
    if (c < 0x20) {
      refused = c == '\t' || c == '\n' || c == '\r' ? 0 : 1;
    } else if (c == 0xEF) {
      if (i + 2 < n) {
        if (uchar(p[i + 1]) == 0xBF && IsNonCharacterEnd(uchar(p[i + 2]))) refused = 3;
      } else if (i + 1 == n || uchar(p[i + 1]) == 0xBF) {
        Send(p + run, i - run);
        carry_ = QByteArray(p + i, qsizetype(n - i));
        return;
      }
    }
    if (refused == 0) {
      ++i;
      continue;
    }
    Send(p + run, i - run);
    Send(Box, BoxBytes);
    i += refused;
    run = i;
  }
  Send(p + run, n - run);
}

qint64 PictureOutput::writeData(const char* data, qint64 size) {
  if (failed_) return -1;
  if (stated_.isEmpty()) {
    Pass(data, size);
    return failed_ ? -1 : size;
  }
  // The size is stated in the document's first element; until it is found the start is kept.
  const char* p = data;
  qint64 n = size;
  if (!head_.isEmpty()) {
    head_.append(data, qsizetype(size));
    p = head_.constData();
    n = head_.size();
  }
  const std::string_view text(p, size_t(n));
  const size_t start = text.find("<svg");
  const size_t viewBox = start == text.npos ? text.npos : text.find("viewBox=", start);
  if (viewBox != text.npos) {
    Pass(p, qint64(start) + 4);
    Pass(stated_.constData(), stated_.size());
    Pass(p + viewBox, n - qint64(viewBox));
    stated_.clear();
    head_.clear();
  } else if (n > HeadLimit) {
    Pass(p, n);
    stated_.clear();
    head_.clear();
  } else if (head_.isEmpty()) {
    head_ = QByteArray(data, qsizetype(size));
  }
  return failed_ ? -1 : size;
}

bool PictureOutput::Finish() {
  if (!head_.isEmpty()) Pass(head_.constData(), head_.size());
  head_.clear();
  stated_.clear();
  if (!carry_.isEmpty()) Send(carry_.constData(), carry_.size());
  carry_.clear();
  return !failed_;
}

}  // namespace zel

#include "engine/files/LineReader.h"

#include <algorithm>

#include "engine/text/TextFile.h"

namespace zel {

LineReader::LineReader(QIODevice& device, qint64 maxBytes, bool refuseBinary)
    : device_(&device),
      own_(new char[size_t(ChunkSize)]),
      data_(own_.get()),
      maxBytes_(maxBytes),
      refuseBinary_(refuseBinary) {}

LineReader::LineReader(QByteArrayView bytes, bool truncated)
    : data_(bytes.data()), len_(bytes.size()), truncated_(truncated) {
  ended_ = true;
}

bool LineReader::Fill() {
  if (ended_) {
    if (!device_ && truncated_) overrun_ = true;
    return false;
  }
  const qint64 n = device_->read(own_.get(), ChunkSize);
  if (n <= 0) {
    ended_ = true;
    if (n < 0) {
      failed_ = true;
      error_ = device_->errorString();
    }
    return false;
  }
  if (base_ + len_ + n > maxBytes_) {
    ended_ = tooLarge_ = true;
    return false;
  }
  // NUL bytes make a file binary data, not text.
  if (refuseBinary_ && HoldsBinaryData(QByteArrayView(own_.get(), n))) {
    ended_ = binary_ = true;
    return false;
  }
  base_ += len_;
  pos_ = 0;
  len_ = n;
  return true;
}

void LineReader::ReadToken(std::string& out, qsizetype max) {
  out.clear();
  for (int c = Peek(); c > 32 && qsizetype(out.size()) < max; c = Peek()) {
    out += char(c);
    Next();
  }
}

bool LineReader::ReadLine(std::string& line, qsizetype maxLength, bool& cut) {
  line.clear();
  cut = false;
  int c = Peek();
  if (c < 0) return false;
  while (c >= 0 && !IsLineEnd(c)) {
    // Whole runs of the buffer at once: a long line costs no more than its bytes.
    const char* from = data_ + pos_;
    const char* end = data_ + len_;
    const char* stop = std::find_if(from, end, [](char b) { return b == '\r' || b == '\n'; });
    const qsizetype room = maxLength - qsizetype(line.size());
    const qsizetype take = std::min<qsizetype>(room, stop - from);
    line.append(from, size_t(take));
    if (take < stop - from) cut = true;
    pos_ += stop - from;
    c = Peek();
  }
  if (c >= 0) PassLineEnd(c);
  return true;
}

}  // namespace zel

#include "engine/graph/Bitmap.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

#include "engine/core/Workspace.h"

namespace zel {

QImage BitmapPicture(const Workspace& ws) {
  const int w = std::max(1, ws.GraphWidth);
  const int h = std::max(1, ws.GraphHeight);
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(Qt::black);
  QPainter p(&picture);
  p.drawImage(0, 0, ws.GraphBitmap);
  return picture;
}

bool WriteBitmap(Workspace& ws, const QString& fileName) {
  QSaveFile file(fileName);
  QString error;
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
  } else if (!BitmapPicture(ws).save(&file, "BMP")) {
    error = file.error() != QFileDevice::NoError
                ? file.errorString()
                : QStringLiteral("the picture could not be encoded");
    file.cancelWriting();
  } else if (!file.flush() || !file.commit()) {  // commit alone misses a failed last write
    error = file.errorString();
  }
  if (error.isEmpty()) return true;
  ws.prompter.Message(MsgType::Error,
                      QStringLiteral("The file %1 could not be written: %2.").arg(fileName, error),
                      mbOK);
  return false;
}

void SaveBitmap(Workspace& ws) {
  FileDialogRequest request;
  request.Title = QStringLiteral("Save Bitmap");
  request.Filter = QStringLiteral("Bitmap File|*.bmp");
  request.DefaultExt = QStringLiteral("bmp");
  const QFileInfo graph(ws.GraFileName);
  // The graph file's name without its extension, in its folder ("NoName" for none).
  request.FileName = graph.isAbsolute() ? graph.dir().filePath(graph.completeBaseName())
                                        : graph.completeBaseName();
  for (;;) {
    if (!ws.prompter.SaveFileName(request)) return;
    const QString name = request.FileName;
    if (QFileInfo::exists(name)) {
      ws.prompter.Beep();
      if (ws.prompter.Message(
              MsgType::Warning,
              QStringLiteral("The File  %1  already exists overwrite it?").arg(name),
              mbYes | mbNo) != mbYes)
        continue;
    }
    WriteBitmap(ws, name);
    return;
  }
}

}  // namespace zel

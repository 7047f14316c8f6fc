#include "engine/graph/Bitmap.h"

#include <QPainter>

#include "engine/core/SaveName.h"
#include "engine/core/Workspace.h"
#include "engine/graph/Picture.h"

namespace zel {

QImage BitmapPicture(const Workspace& ws) {
  // The bitmap's own pixels, one for one: on a scaled screen those are its device pixels.
  const qreal ratio = ws.GraphBitmap.isNull() ? 1 : ws.GraphBitmap.devicePixelRatio();
  const int w = std::max(1, qRound(std::max(1, ws.GraphWidth) * ratio));
  const int h = std::max(1, qRound(std::max(1, ws.GraphHeight) * ratio));
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(Qt::black);
  // As many more dots to the metre as the screen has pixels to a unit: the same size on paper.
  picture.setDotsPerMeterX(qRound(GraphDotsPerMeter * ratio));
  picture.setDotsPerMeterY(qRound(GraphDotsPerMeter * ratio));
  QPainter p(&picture);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  QImage source = ws.GraphBitmap;
  source.setDevicePixelRatio(1);
  p.drawImage(0, 0, source);
  return picture;
}

bool WriteBitmap(Workspace& ws, const QString& fileName) {
  QString why;
  if (WriteRasterPicture(BitmapPicture(ws), fileName, PictureFormat::Bmp, &why)) return true;
  ws.prompter.Message(MsgType::Error,
                      QStringLiteral("The file %1 could not be written: %2.").arg(fileName, why),
                      mbOK);
  return false;
}

void SaveBitmap(Workspace& ws) {
  FileDialogRequest request;
  request.Title = QStringLiteral("Save Bitmap");
  request.Filter = QStringLiteral("Bitmap File|*.bmp");
  request.DefaultExt = QStringLiteral("bmp");
  // The graph file's name without its extension, in its folder ("NoName" for none).
  request.FileName = WithoutExtension(ws.GraFileName);
  if (const std::optional<QString> name = AskSaveName(ws.prompter, request)) WriteBitmap(ws, *name);
}

}  // namespace zel

#include "engine/core/SaveName.h"

#include <QFileInfo>
#include <algorithm>

namespace zel {

std::optional<QString> AskSaveName(Prompter& prompter, FileDialogRequest& request,
                                   const SaveNameQuestion& question) {
  for (;;) {
    if (!prompter.SaveFileName(request)) return std::nullopt;
    const QString name = question.NameOf ? question.NameOf(request) : request.FileName;
    // The comparison with the open file is exact: a name differing in letter case asks.
    if (!QFileInfo::exists(name) || (!question.OwnFile.isEmpty() && name == question.OwnFile))
      return name;
    prompter.Beep();
    if (prompter.Message(MsgType::Warning, question.Question.arg(name), mbYes | mbNo) == mbYes)
      return name;
  }
}

QString WithoutExtension(const QString& fileName) {
  const qsizetype slash =
      std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot > slash ? fileName.left(dot) : fileName;
}

}  // namespace zel

#pragma once

#include <QPointer>
#include <QWidget>

#include "app/core/UserSettings.h"
#include "engine/core/Prompter.h"

namespace zel {

// Converts "Data File|*.prn|Graph File|*.gra" into Qt's "Data File (*.prn);;Graph File (*.gra)".
QStringList QtFilters(const QString& pipeFilter);

// The program's answers to the engine's questions: real message boxes and file dialogs.
class QtPrompter : public Prompter {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  // The file choosers open in the folder they showed last, kept in this settings file.
  void KeepDialogFolders(const QString& settingsFile) { folders_ = DialogFolders(settingsFile); }
  void Beep() override;
  MsgButton Message(MsgType type, const QString& text, MsgButtons buttons,
                    int helpContext = 0) override;
  bool OpenFileName(FileDialogRequest& request) override;
  bool SaveFileName(FileDialogRequest& request) override;

 private:
  bool Run(FileDialogRequest& request, bool save);
  QPointer<QWidget> parent_;
  DialogFolders folders_{QString()};
};

}  // namespace zel

#pragma once

#include <QString>
#include <QStringList>
#include <deque>

#include "engine/core/Prompter.h"

namespace zel {

// A Prompter for tests: records every beep and message in order and answers questions and file
// choosers from queues. An unexpected question is answered with the first button offered by
// none of Yes/OK, so a missing script entry shows up as a refusal rather than a hang.
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    MsgType type;
    QString text;
    MsgButtons buttons;
  };

  // The log: "beep" for a beep, the message text for a box, "open"/"save" for a chooser.
  QStringList log;
  std::vector<Shown> messages;
  int beeps = 0;

  std::deque<MsgButton> answers;
  struct FileAnswer {
    bool accept = true;
    QString fileName;
    int filterIndex = 0;  // 0 keeps the request's index
  };
  std::deque<FileAnswer> files;
  std::vector<FileDialogRequest> fileRequests;

  void Beep() override {
    ++beeps;
    log << QStringLiteral("beep");
  }

  MsgButton Message(MsgType type, const QString& text, MsgButtons buttons, int = 0) override {
    messages.push_back({type, text, buttons});
    log << text;
    if (!answers.empty()) {
      MsgButton a = answers.front();
      answers.pop_front();
      return a;
    }
    if (buttons & mbOK) return mbOK;
    if (buttons & mbAbort) return mbAbort;
    if (buttons & mbNo) return mbNo;
    return mbCancel;
  }

  bool OpenFileName(FileDialogRequest& r) override { return Choose(r, QStringLiteral("open")); }
  bool SaveFileName(FileDialogRequest& r) override { return Choose(r, QStringLiteral("save")); }

  void Clear() {
    log.clear();
    messages.clear();
    beeps = 0;
    fileRequests.clear();
  }

 private:
  bool Choose(FileDialogRequest& r, const QString& what) {
    fileRequests.push_back(r);
    log << what;
    if (files.empty()) return false;
    FileAnswer a = files.front();
    files.pop_front();
    if (!a.accept) return false;
    r.FileName = a.fileName;
    if (a.filterIndex) r.FilterIndex = a.filterIndex;
    return true;
  }
};

}  // namespace zel

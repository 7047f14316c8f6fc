#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace installer {

// Everything the installer asks of the person in front of it and of the desktop: beeps,
// message boxes and showing a folder. The program answers with real dialogs, the tests from a
// script.
class InstallerUi {
 public:
  enum class Box { Warning, Information, Error };
  enum Button : int { OK = 1, Cancel = 2 };
  enum class Shown { Opened, Refused, Unreachable };

  virtual ~InstallerUi() = default;
  virtual void Beep() = 0;
  // A message box with the given buttons; the answer is one of them.
  virtual Button Message(Box type, const QString& text, int buttons) = 0;
  // Shows a folder in the desktop's file manager.
  virtual Shown ShowFolder(const QString& path) = 0;
};

// The desktop's answers: QMessageBox, the system beep and QDesktopServices.
class DesktopUi : public InstallerUi {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  void Beep() override;
  Button Message(Box type, const QString& text, int buttons) override;
  Shown ShowFolder(const QString& path) override;

 private:
  QWidget* parent_ = nullptr;
};

// The installer's one window: asks for the target folder, creates it, copies the program's
// files into it from the current folder of the process, makes the menu entries of the program
// group, and on OK shows the group. Nothing is made before Install is pressed, and an
// installation that fails takes back what it made. What it installed is listed in a manifest
// in the folder, so that Uninstall can remove exactly that.
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // `ownFolder` is the folder the installer itself runs from: installing into it copies
  // nothing, and when it holds an installation the window offers to remove it. So it does for
  // `uninstallFolder`, when given.
  explicit TForm1(InstallerUi& ui, const QString& ownFolder = QString(),
                  const QString& uninstallFolder = QString(), QWidget* parent = nullptr);

  // The files copied, in order, in groups; before each group the progress bar in Edit1 grows
  // to that many copies of kProgressUnit.
  struct FileGroup {
    int bars;
    QStringList files;
  };
  static const QList<FileGroup>& InstallFiles();
  static inline const QString kProgressUnit = QStringLiteral("|||||||||||");
  // The program and the readme that the menu entries start.
  static inline const QString kProgramName = QStringLiteral("zel32");
  static inline const QString kReadmeName = QStringLiteral("readme.txt");
  // The user's preferences: a file of that name already in the folder is kept.
  static inline const QString kPreferencesName = QStringLiteral("zel32.cfg");
  // The list of what an installation put into its folder and into the menu.
  static inline const QString kManifestName = QStringLiteral("install.lst");

  QString InstallDir;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;  // Install
  QPushButton* Button3 = nullptr;  // OK
  QPushButton* Button2 = nullptr;  // Cancel
  QPushButton* Button4 = nullptr;  // Uninstall
  // Why the last try did not go on: refused input, a failure.
  QLabel* Label1 = nullptr;

  void Button1Click();
  void Button3Click();
  void Button2Click();
  void Button4Click();

 private:
  struct Journal;
  void FormCreate();
  bool Install(Journal& journal, QString& error);
  void Fail(const QString& message);
  bool CreateShortcuts(Journal& journal, QString& error);
  void ShowButton(QPushButton* button, bool on);

  InstallerUi& ui_;
  QString ownFolder_;
  QString uninstallFolder_;
  bool uninstallOffered_ = false;
  bool uninstalled_ = false;
};

}  // namespace installer

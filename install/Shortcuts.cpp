#include "Shortcuts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <functional>

namespace installer {

namespace {

// The vendor prefix of every file the installer puts into the desktop's folders.
const QString kVendor = QStringLiteral("zelvo-graphics");
// The program's icon by its theme name.
const QString kIconName = QStringLiteral("zelvo-graphics");
// The graph files' type, and the window class that ties the program's windows to its entry.
const QString kGraphType = QStringLiteral("application/x-zelvo-graph");
const QString kWindowClass = QStringLiteral("Zelvo Graphics");

// An XDG base directory: the variable when it holds an absolute path (the base-directory
// rules ignore a relative one), else its default under HOME; empty when neither works.
QString BaseDirectory(const char* variable, const QString& home, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  if (home.isEmpty()) return {};
  return QDir::cleanPath(home + fallback);
}

int WriteAll(int fd, const char* data, size_t size);

// Writes a new temporary file in `dir` through `fill`, flushed to the disk and given `mode`;
// `temp` gets its path. On failure nothing stays behind.
int WriteTemporary(const QString& dir, unsigned mode, QString& temp,
                   const std::function<int(int)>& fill) {
  // A short temporary name: a target whose own name is near the system's limit still fits.
  QByteArray name = QFile::encodeName(dir + QStringLiteral("/.zelvo-XXXXXX"));
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fill(fd);
  if (!err && fchmod(fd, mode & 0777) != 0) err = errno;
  // On the disk before the rename, or a crash could leave an empty file under the real name.
  if (!err && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  if (err)
    unlink(name.constData());
  else
    temp = QFile::decodeName(name);
  return err;
}

// Writes a new file beside `path` through `fill`, then puts it in place of `path` in one step.
int ReplaceFile(const QString& path, unsigned mode, const std::function<int(int)>& fill) {
  QString temp;
  if (const int err = WriteTemporary(QFileInfo(path).path(), mode, temp, fill)) return err;
  const QByteArray tempName = QFile::encodeName(temp);
  if (rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
    const int err = errno;
    unlink(tempName.constData());
    return err;
  }
  return 0;
}

int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= size_t(n);
  }
  return 0;
}

QString WriteFailure(const QString& path, int code) {
  return QStringLiteral("Cannot write %1: %2.").arg(path, SystemMessage(code));
}

}  // namespace

MenuFolders FindMenuFolders() {
  MenuFolders f;
  const QString homeValue = qEnvironmentVariable("HOME");
  const QString home = QDir::isAbsolutePath(homeValue) ? homeValue : QString();
  const QString data = BaseDirectory("XDG_DATA_HOME", home, QStringLiteral("/.local/share"));
  const QString config = BaseDirectory("XDG_CONFIG_HOME", home, QStringLiteral("/.config"));
  // The Windows installer read these folders from the registry and failed when a key was
  // missing; here the environment is the registry.
  if (data.isEmpty() || config.isEmpty()) {
    f.error = QStringLiteral(
                  "Cannot find the folder for the menu entries: neither %1 nor HOME "
                  "names an absolute folder.")
                  .arg(data.isEmpty() ? QStringLiteral("XDG_DATA_HOME")
                                      : QStringLiteral("XDG_CONFIG_HOME"));
    return f;
  }
  f.Group = data + QStringLiteral("/applications/") + kVendor;
  f.Directories = data + QStringLiteral("/desktop-directories");
  f.Menus = config + QStringLiteral("/menus/applications-merged");
  f.Icons = data + QStringLiteral("/icons/hicolor/scalable/apps");
  f.Mime = data + QStringLiteral("/mime/packages");
  return f;
}

int MakeFolders(const QString& path, QStringList& made) {
  made.clear();
  const QString clean = QDir::cleanPath(path);
  // From the outermost folder in: each one that is missing is made, and noted.
  for (qsizetype slash = clean.indexOf(QLatin1Char('/'), 1);;
       slash = clean.indexOf(QLatin1Char('/'), slash + 1)) {
    const QString part = slash < 0 ? clean : clean.left(slash);
    if (mkdir(QFile::encodeName(part).constData(), 0755) == 0) {
      made << part;
    } else if (errno != EEXIST) {
      return errno;
    } else if (!QFileInfo(part).isDir()) {
      return ENOTDIR;
    }
    if (slash < 0) return 0;
  }
}

QString QuoteExecArgument(const QString& arg) {
  QString out = QStringLiteral("\"");
  for (const QChar c : arg) {
    if (c == QLatin1Char('%')) {
      out += QStringLiteral("%%");
      continue;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    out += c;
  }
  out += QLatin1Char('"');
  return out;
}

bool EscapeDesktopValue(const QString& value, QString& escaped) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      case ' ':
        out += i == 0 ? QStringLiteral("\\s") : QStringLiteral(" ");
        break;
      default:
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
        out += c;
    }
  }
  escaped = out;
  return true;
}

QString ShortcutFileName(const QString& target) {
  const QString name = QFileInfo(target).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".desktop");
}

bool ShortcutText(const QString& target, const QString& workingFolder, const QString& name,
                  ShortcutKind kind, QByteArray& text, QString& error) {
  // GLib reads the program of an Exec line with a doubled percent sign still doubled, and then
  // refuses the whole entry. A folder with "%" in its name is therefore only named in Path,
  // which is taken as it is, and the Exec line reaches the file from there.
  const QFileInfo info(target);
  const bool relative = target.contains(QLatin1Char('%')) && info.path() == workingFolder;
  const QString file = relative ? QStringLiteral("./") + info.fileName() : target;
  QString command;
  if (kind == ShortcutKind::Document)
    command = QStringLiteral("xdg-open ") + QuoteExecArgument(file);
  else if (relative)
    command = QStringLiteral("sh -c ") +
              QuoteExecArgument(QStringLiteral("exec ") + file + QStringLiteral(" \"$@\"")) +
              QStringLiteral(" sh %F");
  else
    command = QuoteExecArgument(target) + QStringLiteral(" %F");
  QString exec, folder;
  if (!EscapeDesktopValue(command, exec) || !EscapeDesktopValue(workingFolder, folder)) {
    error = QStringLiteral("Cannot make a menu entry for %1: the name holds a control character.")
                .arg(target);
    return false;
  }
  QString out = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\nName=") + name +
                QLatin1Char('\n');
  // The working folder, which also served as the shortcut's description.
  if (!workingFolder.isEmpty())
    out += QStringLiteral("Comment=") + folder + QStringLiteral("\nPath=") + folder +
           QLatin1Char('\n');
  out += QStringLiteral("Exec=") + exec + QLatin1Char('\n');
  out += QStringLiteral("Icon=") +
         (kind == ShortcutKind::Program ? kIconName : QStringLiteral("text-x-generic")) +
         QStringLiteral("\nTerminal=false\n");
  if (kind == ShortcutKind::Program)
    out += QStringLiteral("MimeType=") + kGraphType + QStringLiteral(";\nStartupWMClass=") +
           kWindowClass + QLatin1Char('\n');
  text = out.toUtf8();
  return true;
}

QString CreateShortcut(const MenuFolders& folders, const QString& target,
                       const QString& workingFolder, const QString& name, ShortcutKind kind,
                       QString& error) {
  if (!folders.error.isEmpty()) {
    error = folders.error;
    return {};
  }
  QByteArray text;
  if (!ShortcutText(target, workingFolder, name, kind, text, error)) return {};
  const QString path = folders.Group + QLatin1Char('/') + ShortcutFileName(target);
  if (const int code = WriteFileAtomically(path, text, 0644)) {
    error = WriteFailure(path, code);
    return {};
  }
  return path;
}

QList<PlannedFile> ProgramGroupFiles(const MenuFolders& folders) {
  QFile iconSource(QStringLiteral(":/zelvo.svg"));
  const QByteArray icon =
      iconSource.open(QIODevice::ReadOnly) ? iconSource.readAll() : QByteArray();
  const QByteArray directory = QStringLiteral(
                                   "[Desktop Entry]\nType=Directory\nVersion=1.4\n"
                                   "Name=%1\nIcon=%2\n")
                                   .arg(kGroupName, kIconName)
                                   .toUtf8();
  // The submenu holds exactly the group's two entries, by their ids: the folder they stand in
  // gives the id its vendor prefix.
  const QByteArray menu = QStringLiteral(
                              "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                              "<Menu>\n"
                              "  <Name>Applications</Name>\n"
                              "  <Menu>\n"
                              "    <Name>%1</Name>\n"
                              "    <Directory>%2.directory</Directory>\n"
                              "    <Include>\n"
                              "      <Filename>%2-zel32.desktop</Filename>\n"
                              "      <Filename>%2-readme.desktop</Filename>\n"
                              "    </Include>\n"
                              "  </Menu>\n"
                              "</Menu>\n")
                              .arg(kGroupName, kVendor)
                              .toUtf8();
  // The same file type the Debian package installs.
  QFile typeSource(QStringLiteral(":/zelvo-graphics.xml"));
  const QByteArray type =
      typeSource.open(QIODevice::ReadOnly) ? typeSource.readAll() : QByteArray();
  QList<PlannedFile> files;
  // Without its icon the group still works; the theme's generic one stands in.
  if (!icon.isEmpty())
    files.append({folders.Icons + QLatin1Char('/') + kIconName + QStringLiteral(".svg"), icon});
  files.append(
      {folders.Directories + QLatin1Char('/') + kVendor + QStringLiteral(".directory"), directory});
  files.append({folders.Menus + QLatin1Char('/') + kVendor + QStringLiteral(".menu"), menu});
  if (!type.isEmpty())
    files.append({folders.Mime + QLatin1Char('/') + kVendor + QStringLiteral(".xml"), type});
  return files;
}

namespace {

void RunTool(const char* name, const QString& folder) {
  const QString tool = QStandardPaths::findExecutable(QLatin1String(name));
  if (tool.isEmpty()) return;
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(tool, {folder});
  p.waitForFinished(60000);
}

void Remove(const QString& path) {
  unlink(QFile::encodeName(path).constData());
}

}  // namespace

void RefreshDesktopDatabases(const MenuFolders& folders, const QStringList& madeFolders) {
  if (!folders.error.isEmpty()) return;
  const QString mime = QFileInfo(folders.Mime).path();
  if (madeFolders.contains(mime) && QDir(folders.Mime).isEmpty()) {
    // No type left: what update-mime-database wrote, the graph type's own file among it.
    for (const char* name :
         {"aliases", "generic-icons", "globs", "globs2", "icons", "magic", "mime.cache",
          "subclasses", "treemagic", "types", "version", "XMLnamespaces"})
      Remove(mime + QLatin1Char('/') + QLatin1String(name));
    const QString typeFile = mime + QLatin1Char('/') + kGraphType + QStringLiteral(".xml");
    Remove(typeFile);
    rmdir(QFile::encodeName(QFileInfo(typeFile).path()).constData());
  } else if (QFileInfo(mime).isDir()) {
    RunTool("update-mime-database", mime);
  }
  const QString applications = QFileInfo(folders.Group).path();
  const QString cache = QStringLiteral("mimeinfo.cache");
  if (madeFolders.contains(applications) &&
      QDir(applications)
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) ==
          QStringList{cache})
    Remove(applications + QLatin1Char('/') + cache);
  else if (QFileInfo(applications).isDir())
    RunTool("update-desktop-database", applications);
}

int WriteFileAtomically(const QString& path, const QByteArray& bytes, unsigned mode) {
  return ReplaceFile(path, mode, [&bytes](int fd) {
    return WriteAll(fd, bytes.constData(), size_t(bytes.size()));
  });
}

int CopyFileAtomically(const QString& from, const QString& to) {
  QString temp;
  bool writing = false;
  if (const int err = CopyToTemporary(from, QFileInfo(to).path(), temp, writing)) return err;
  if (rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
    const int err = errno;
    unlink(QFile::encodeName(temp).constData());
    return err;
  }
  return 0;
}

int WriteTemporaryFile(const QString& dir, const QByteArray& bytes, unsigned mode, QString& temp) {
  return WriteTemporary(dir, mode, temp, [&bytes](int fd) {
    return WriteAll(fd, bytes.constData(), size_t(bytes.size()));
  });
}

int CopyToTemporary(const QString& from, const QString& dir, QString& temp, bool& writing) {
  writing = false;
  // Not blocking on open: a pipe under the name of a file would otherwise wait for a writer.
  const int in = open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errno;
  struct stat st {};
  int err = fstat(in, &st) != 0 ? errno : 0;
  if (!err && S_ISDIR(st.st_mode)) err = EISDIR;
  if (!err && !S_ISREG(st.st_mode)) err = EINVAL;
  if (!err && fcntl(in, F_SETFL, 0) != 0) err = errno;
  if (!err) {
    bool reading = false;
    err = WriteTemporary(dir, st.st_mode, temp, [in, &reading](int out) {
      char buffer[64 * 1024];
      for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0) {
          if (errno == EINTR) continue;
          reading = true;
          return errno;
        }
        if (n == 0) return 0;
        if (const int e = WriteAll(out, buffer, size_t(n))) return e;
      }
    });
    writing = err != 0 && !reading;
  }
  close(in);
  return err;
}

QString FileDigest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f)) return {};
  return QString::fromLatin1(hash.result().toHex());
}

QString SystemMessage(int code) {
  return QString::fromLocal8Bit(std::strerror(code));
}

}  // namespace installer

#include "Shortcuts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>

namespace installer {

namespace {

// The vendor prefix of every file the installer puts into the desktop's folders.
const QString kVendor = QStringLiteral("zelvo-graphics");
// The program's icon by its theme name.
const QString kIconName = QStringLiteral("zelvo-graphics");

// An XDG base directory: the variable when it holds an absolute path (the base-directory
// rules ignore a relative one), else its default under HOME; empty when neither works.
QString BaseDirectory(const char* variable, const QString& home, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  if (home.isEmpty()) return {};
  return QDir::cleanPath(home + fallback);
}

// Writes a new file beside `path` through `fill`, then puts it in place of `path` in one step.
int ReplaceFile(const QString& path, unsigned mode, const std::function<int(int)>& fill) {
  const QFileInfo info(path);
  // A short temporary name: a target whose own name is near the system's limit still fits.
  QByteArray temp = QFile::encodeName(info.path() + QStringLiteral("/.zelvo-XXXXXX"));
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fill(fd);
  if (!err && fchmod(fd, mode & 0777) != 0) err = errno;
  // On the disk before the rename, or a crash could leave an empty file under the real name.
  if (!err && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  if (!err && rename(temp.constData(), QFile::encodeName(path).constData()) != 0) err = errno;
  if (err) unlink(temp.constData());
  return err;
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
  return f;
}

void CreateMenuFolders(const MenuFolders& folders) {
  if (!folders.error.isEmpty()) return;
  for (const QString& dir : {folders.Group, folders.Directories, folders.Menus, folders.Icons})
    QDir().mkpath(dir);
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

QString CreateShortcut(const MenuFolders& folders, const QString& target,
                       const QString& workingFolder, const QString& name, ShortcutKind kind,
                       QString& error) {
  if (!folders.error.isEmpty()) {
    error = folders.error;
    return {};
  }
  // The entry runs the program itself; a document opens in the desktop's viewer for its type,
  // as the shell opened a shortcut's document.
  const QString command = kind == ShortcutKind::Program
                              ? QuoteExecArgument(target)
                              : QStringLiteral("xdg-open ") + QuoteExecArgument(target);
  QString exec, folder;
  if (!EscapeDesktopValue(command, exec) || !EscapeDesktopValue(workingFolder, folder)) {
    error = QStringLiteral("Cannot make a menu entry for %1: the name holds a control character.")
                .arg(target);
    return {};
  }
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\nName=") + name +
                 QLatin1Char('\n');
  // The working folder, which also served as the shortcut's description.
  if (!workingFolder.isEmpty())
    text += QStringLiteral("Comment=") + folder + QStringLiteral("\nPath=") + folder +
            QLatin1Char('\n');
  text += QStringLiteral("Exec=") + exec + QLatin1Char('\n');
  text += QStringLiteral("Icon=") +
          (kind == ShortcutKind::Program ? kIconName : QStringLiteral("text-x-generic")) +
          QStringLiteral("\nTerminal=false\n");
  const QString path = folders.Group + QLatin1Char('/') + ShortcutFileName(target);
  if (const int code = WriteFileAtomically(path, text.toUtf8(), 0644)) {
    error = WriteFailure(path, code);
    return {};
  }
  return path;
}

bool CreateProgramGroup(const MenuFolders& folders, QString& error) {
  if (!folders.error.isEmpty()) {
    error = folders.error;
    return false;
  }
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
  const struct {
    QString path;
    const QByteArray& bytes;
  } files[] = {
      {folders.Icons + QLatin1Char('/') + kIconName + QStringLiteral(".svg"), icon},
      {folders.Directories + QLatin1Char('/') + kVendor + QStringLiteral(".directory"), directory},
      {folders.Menus + QLatin1Char('/') + kVendor + QStringLiteral(".menu"), menu},
  };
  for (const auto& f : files) {
    if (f.bytes.isEmpty()) continue;
    if (const int code = WriteFileAtomically(f.path, f.bytes, 0644)) {
      error = WriteFailure(f.path, code);
      return false;
    }
  }
  return true;
}

int WriteFileAtomically(const QString& path, const QByteArray& bytes, unsigned mode) {
  return ReplaceFile(path, mode, [&bytes](int fd) {
    return WriteAll(fd, bytes.constData(), size_t(bytes.size()));
  });
}

int CopyFileAtomically(const QString& from, const QString& to) {
  // Not blocking on open: a pipe under the name of a file would otherwise wait for a writer.
  const int in = open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errno;
  struct stat st {};
  int err = fstat(in, &st) != 0 ? errno : 0;
  if (!err && S_ISDIR(st.st_mode)) err = EISDIR;
  if (!err && !S_ISREG(st.st_mode)) err = EINVAL;
  if (!err && fcntl(in, F_SETFL, 0) != 0) err = errno;
  if (!err) {
    err = ReplaceFile(to, st.st_mode, [in](int out) {
      char buffer[64 * 1024];
      for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0) {
          if (errno == EINTR) continue;
          return errno;
        }
        if (n == 0) return 0;
        if (const int e = WriteAll(out, buffer, size_t(n))) return e;
      }
    });
  }
  close(in);
  return err;
}

QString SystemMessage(int code) {
  return QString::fromLocal8Bit(std::strerror(code));
}

}  // namespace installer

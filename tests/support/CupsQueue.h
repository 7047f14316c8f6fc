#pragma once

#include <unistd.h>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

// A PDF print queue on the machine's print server for a test: the cups-pdf back end writes each
// job as a PDF file into a folder of the test's own. The server is started when none runs (and
// stopped again afterwards); the queue and its settings file are removed when the object goes,
// whether the test passed or not. Needs root, as the continuous integration runs.
class CupsQueue {
 public:
  CupsQueue() = default;
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;
  ~CupsQueue() { Stop(); }

  // Empty when the queue is ready; otherwise why it is not (the test is then skipped).
  QString Start() {
    if (geteuid() != 0) return QStringLiteral("printing through CUPS needs root (cupsd, lpadmin)");
    const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")};
    cupsd_ = QStandardPaths::findExecutable(QStringLiteral("cupsd"), sbin);
    lpadmin_ = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), sbin);
    lpstat_ = QStandardPaths::findExecutable(QStringLiteral("lpstat"), sbin);
    if (cupsd_.isEmpty() || lpadmin_.isEmpty() || lpstat_.isEmpty())
      return QStringLiteral("cupsd, lpadmin or lpstat is missing (packages cups, cups-client)");
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) ||
        !QFileInfo::exists(kPpd))
      return QStringLiteral("the cups-pdf back end is missing (package printer-driver-cups-pdf)");
    if (!out_.isValid()) return QStringLiteral("no temporary folder for the printed files");
    QFile::setPermissions(
        out_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::WriteGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);

    if (!SchedulerRunning()) {
      QDir().mkpath(QStringLiteral("/run/cups"));
      server_ = std::make_unique<QProcess>();
      server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      server_->start(cupsd_, {QStringLiteral("-f")});
      if (!server_->waitForStarted(5000)) return Fail(QStringLiteral("cupsd did not start"));
      const QDeadlineTimer deadline(15000);
      while (!SchedulerRunning()) {
        if (deadline.hasExpired() || server_->state() == QProcess::NotRunning)
          return Fail(QStringLiteral("cupsd did not come up"));
        QThread::msleep(100);
      }
    }

    const QString id = QString::number(QCoreApplication::applicationPid());
    name_ = QStringLiteral("ZelvoTestPDF_") + id;
    const QString instance = QStringLiteral("ZelvoTest") + id;
    // cups-pdf reads the settings of an instance from its own file beside the general one.
    config_ = QStringLiteral("/etc/cups/cups-pdf-") + instance + QStringLiteral(".conf");
    QFile conf(config_);
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return Fail(QStringLiteral("cannot write ") + config_);
    conf.write(QStringLiteral("Out %1\nLog %1\nGrp root\n").arg(out_.path()).toUtf8());
    conf.close();
    // Cairo turns the job into PostScript with real fonts, so the PDF keeps readable text.
    if (!Run(lpadmin_,
             {QStringLiteral("-p"), name_, QStringLiteral("-v"),
              QStringLiteral("cups-pdf:/") + instance, QStringLiteral("-E"), QStringLiteral("-P"),
              kPpd, QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo"),
              QStringLiteral("-o"), QStringLiteral("printer-is-shared=false")}))
      return Fail(QStringLiteral("lpadmin could not add the queue"));
    queueAdded_ = true;
    return {};
  }

  QString Name() const { return name_; }
  QString OutDir() const { return out_.path(); }
  QStringList Printed() const {
    return QDir(out_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
  }

  // The newest PDF that is not among `before`, once the queue holds no more jobs; empty when
  // none came within the time.
  QString WaitForPdf(const QStringList& before, int timeoutMs = 60000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      if (QueueEmpty()) {
        for (const QString& f : Printed())
          if (!before.contains(f)) return QDir(out_.path()).filePath(f);
      }
      QThread::msleep(200);
    }
    return {};
  }

  void Stop() {
    if (queueAdded_) Run(lpadmin_, {QStringLiteral("-x"), name_});
    queueAdded_ = false;
    if (!config_.isEmpty()) QFile::remove(config_);
    config_.clear();
    if (server_) {
      server_->terminate();
      if (!server_->waitForFinished(10000)) {
        server_->kill();
        server_->waitForFinished(5000);
      }
      server_.reset();
    }
  }

 private:
  static inline const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

  QString Fail(const QString& why) {
    Stop();
    return why;
  }

  static bool Run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
      p.kill();
      p.waitForFinished(2000);
      return false;
    }
    if (out) *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }

  bool SchedulerRunning() const {
    QByteArray out;
    return Run(lpstat_, {QStringLiteral("-r")}, &out) && out.contains("scheduler is running") &&
           !out.contains("not running");
  }

  bool QueueEmpty() const {
    QByteArray out;
    return Run(lpstat_, {QStringLiteral("-o"), name_}, &out) && out.trimmed().isEmpty();
  }

  QString cupsd_, lpadmin_, lpstat_;
  QString name_;
  QString config_;
  QTemporaryDir out_{QDir::tempPath() + QStringLiteral("/zelvo-cups-XXXXXX")};
  std::unique_ptr<QProcess> server_;
  bool queueAdded_ = false;
};

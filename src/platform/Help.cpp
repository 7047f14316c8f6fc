#include "platform/Help.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "engine/files/ProgramFiles.h"

namespace zel {

namespace {

constexpr char kContextProperty[] = "zelHelpContext";
const QString kViewerTitle = QStringLiteral("Zelvo Graphics Help");

QString& HelpFileOverride() {
  static QString path;
  return path;
}

HelpMessageHandler& MessageHandler() {
  static HelpMessageHandler handler;
  return handler;
}

QPointer<HelpViewer>& Viewer() {
  static QPointer<HelpViewer> viewer;
  return viewer;
}

int OwnContext(const QObject* o) {
  if (!o) return 0;
  bool ok = false;
  const int c = o->property(kContextProperty).toInt(&ok);
  return ok ? c : 0;
}

// The block whose text carries the anchor, taken as the topic's heading.
QString TopicTitleIn(const QTextDocument& doc, const QString& anchor) {
  if (anchor.isEmpty()) return {};
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.isValid() && f.charFormat().anchorNames().contains(anchor))
        return b.text().simplified();
    }
  }
  return {};
}

bool HasAnchor(const QTextDocument& doc, const QString& anchor) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      if (it.fragment().charFormat().anchorNames().contains(anchor)) return true;
    }
  }
  return false;
}

void ReportMissingFile(const QString& path) {
  const QString text = QStringLiteral(
                           "Cannot find or open the help file %1.\n\n"
                           "The help file belongs in the folder of the program.")
                           .arg(QDir::toNativeSeparators(path));
  if (MessageHandler()) {
    MessageHandler()(text);
    return;
  }
  QMessageBox::warning(QApplication::activeWindow(), kViewerTitle, text);
}

// F1 from anywhere: the application sees every key press before the widget it is meant for.
class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    if (key->isAutoRepeat()) return true;
    const int context = HelpContextForKey(static_cast<QWidget*>(watched));
    // An open menu goes away when its help comes up, as a chosen entry would close it.
    for (int guard = 0; guard < 16; ++guard) {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup || !popup->close()) break;
    }
    ShowHelp(context);
    return true;
  }
};

}  // namespace

QString HelpFilePathFor(const QString& programPath) {
  const QFileInfo info(programPath);
  const QString name = info.fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  // A leading dot names a hidden file, not an extension.
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString dir = programPath.left(programPath.size() - name.size());
  return dir + stem + QStringLiteral(".hlp");
}

QString HelpFilePath() {
  return LocateProgramFiles().Help;
}

QString HelpFile() {
  const QString& path = HelpFileOverride();
  return path.isEmpty() ? HelpFilePath() : path;
}

void SetHelpFile(const QString& path) {
  HelpFileOverride() = path;
}

QString HelpAnchor(int context) {
  return QStringLiteral("ctx%1").arg(context);
}

void SetHelpContext(QWidget* w, int context) {
  if (w) w->setProperty(kContextProperty, context);
}

int HelpContextOf(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (const int c = OwnContext(w)) return c;
  }
  return 0;
}

void SetHelpContext(QAction* a, int context) {
  if (a) a->setProperty(kContextProperty, context);
}

int HelpContextOf(const QAction* a, const QWidget* shownIn) {
  if (!a) return HelpContextOf(shownIn);
  if (const int c = OwnContext(a)) return c;
  if (const QMenu* sub = a->menu<QMenu*>()) {
    if (const int c = HelpContextOf(sub)) return c;
  }
  return HelpContextOf(shownIn);
}

int HelpContextOf(const QAction* a) {
  if (!a) return 0;
  if (const int c = HelpContextOf(a, nullptr)) return c;
  for (const QObject* o : a->associatedObjects()) {
    if (o->isWidgetType()) {
      if (const int c = HelpContextOf(static_cast<const QWidget*>(o))) return c;
    }
  }
  return 0;
}

int HelpContextForKey(const QWidget* target) {
  int context = 0;
  if (const auto* menu = qobject_cast<const QMenu*>(target)) {
    context = HelpContextOf(menu->activeAction(), menu);
  } else if (const auto* bar = qobject_cast<const QMenuBar*>(target)) {
    context = HelpContextOf(bar->activeAction(), bar);
  } else {
    context = HelpContextOf(target);
  }
  return context > 0 ? context : DefaultHelpContext;
}

HelpMessageHandler SetHelpMessageHandler(HelpMessageHandler handler) {
  HelpMessageHandler old = std::move(MessageHandler());
  MessageHandler() = std::move(handler);
  return old;
}

HelpResult ShowHelp(int context) {
  const QString file = HelpFile();
  QFile probe(file);
  if (!QFileInfo(file).isFile() || !probe.open(QIODevice::ReadOnly)) {
    ReportMissingFile(file);
    return HelpResult::FileMissing;
  }
  probe.close();

  HelpViewer* viewer = Viewer();
  if (!viewer) {
    viewer = new HelpViewer;
    Viewer() = viewer;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, viewer, [] { delete Viewer(); });
  }

  // Opened from a modal dialog, the viewer must be modal too or the dialog would block it.
  QWidget* modal = QApplication::activeModalWidget();
  Qt::WindowModality wanted = viewer->windowModality();
  if (modal != viewer) wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (viewer->windowModality() != wanted) {
    viewer->hide();
    viewer->setWindowModality(wanted);
  }
  // Opened from a dialog kept above the other windows, the viewer is kept above as well, or it
  // would open underneath the dialog it explains.
  QWidget* opener = modal ? modal : QApplication::activeWindow();
  if (opener != viewer) {
    const bool onTop = opener && opener->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
      viewer->hide();
      viewer->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    }
  }
  viewer->ShowTopic(file, context);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return HelpResult::Shown;
}

void InstallHelpKey(QApplication& app) {
  constexpr char kInstalled[] = "zelHelpKeyInstalled";
  if (app.property(kInstalled).toBool()) return;
  app.setProperty(kInstalled, true);
  app.installEventFilter(new HelpKeyFilter(&app));
}

HelpViewer* ActiveHelpViewer() {
  return Viewer();
}

QString HelpTopicTitle(const QString& html, const QString& anchor) {
  QTextDocument doc;
  doc.setHtml(html);
  return TopicTitleIn(doc, anchor);
}

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent) {
  setWindowTitle(kViewerTitle);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  // An open help window must not keep the program running once the main window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);

  contentsButton_ = new QPushButton(QStringLiteral("&Contents"), this);
  backButton_ = new QPushButton(QStringLiteral("&Back"), this);
  forwardButton_ = new QPushButton(QStringLiteral("&Forward"), this);
  for (QPushButton* b : {contentsButton_, backButton_, forwardButton_}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
  }
  backButton_->setEnabled(false);
  forwardButton_->setEnabled(false);

  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contentsButton_);
  buttons->addWidget(backButton_);
  buttons->addWidget(forwardButton_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);

  connect(contentsButton_, &QPushButton::clicked, this, &HelpViewer::GoContents);
  connect(backButton_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forwardButton_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QPushButton::setEnabled);

  // A reading size that still fits small screens.
  QSize size(640, 600);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    size = size.boundedTo(QSize(avail.width() * 9 / 10, avail.height() * 85 / 100));
  }
  resize(size);
}

void HelpViewer::ShowTopic(const QString& file, int context) {
  const QUrl fileUrl = QUrl::fromLocalFile(file);
  const bool freshFile = browser_->source().adjusted(QUrl::RemoveFragment) != fileUrl;
  if (freshFile) browser_->setSource(fileUrl, QTextDocument::HtmlResource);
  QString anchor = HelpAnchor(context);
  // A context without a topic shows the contents rather than an arbitrary place.
  if (!HasAnchor(*browser_->document(), anchor)) anchor = HelpAnchor(DefaultHelpContext);
  QUrl target = fileUrl;
  target.setFragment(anchor);
  browser_->setSource(target, QTextDocument::HtmlResource);
  // Back and Forward walk the topics of one file only.
  if (freshFile) browser_->clearHistory();
  browser_->scrollToAnchor(anchor);
}

void HelpViewer::GoContents() {
  QUrl target = browser_->source().adjusted(QUrl::RemoveFragment);
  if (target.isEmpty()) return;
  target.setFragment(HelpAnchor(DefaultHelpContext));
  browser_->setSource(target, QTextDocument::HtmlResource);
  browser_->scrollToAnchor(HelpAnchor(DefaultHelpContext));
}

QString HelpViewer::CurrentAnchor() const {
  return browser_->source().fragment();
}

QString HelpViewer::CurrentTopicTitle() const {
  return TopicTitleIn(*browser_->document(), CurrentAnchor());
}

}  // namespace zel

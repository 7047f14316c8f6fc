#include "app/dialogs/ImportF.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "app/core/MDIMainF.h"
#include "engine/core/Prompter.h"
#include "engine/core/Workspace.h"
#include "platform/Help.h"

namespace zel {

namespace {

constexpr int kHelpContext = 500;
// The X column list offers no more columns than anybody picks from a list.
constexpr int kXChoicesMax = 200;

}  // namespace

TImportF::TImportF(TMDIMainF& mainForm, const QString& path)
    : QDialog(&mainForm), main_(mainForm), path_(path) {
  setObjectName(QStringLiteral("ImportF"));
  setWindowTitle(QStringLiteral("Import Data - %1").arg(QFileInfo(path).fileName()));
  SetHelpContext(this, kHelpContext);

  SeparatorBox = new QComboBox(this);
  SeparatorBox->addItems({QStringLiteral("Tab"), QStringLiteral("Comma"),
                          QStringLiteral("Semicolon"), QStringLiteral("Blanks")});
  DecimalBox = new QComboBox(this);
  DecimalBox->addItems({QStringLiteral("Point"), QStringLiteral("Comma")});
  HeaderBox = new QSpinBox(this);
  HeaderBox->setRange(0, ImportHeaderMax);
  XColumnBox = new QComboBox(this);
  auto* controls = new QFormLayout;
  controls->addRow(QStringLiteral("&Separator"), SeparatorBox);
  controls->addRow(QStringLiteral("&Decimal mark"), DecimalBox);
  controls->addRow(QStringLiteral("&Header lines"), HeaderBox);
  controls->addRow(QStringLiteral("&X column"), XColumnBox);

  Preview = new QTableWidget(this);
  Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Preview->verticalHeader()->setDefaultSectionSize(20);
  Preview->setMinimumSize(560, 260);
  NoteLabel = new QLabel(this);
  NoteLabel->setWordWrap(true);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  HelpBtn = new QPushButton(QStringLiteral("Help"), this);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelp(kHelpContext); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn})
    buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(Preview, 1);
  layout->addWidget(NoteLabel);
  layout->addLayout(buttons);

  // Only the head of the file is read for the preview: a large file shows at once.
  head_ = ReadImportHead(path);
  SetFormat(DetectImportFormat(head_));
  for (QComboBox* box : {SeparatorBox, DecimalBox, XColumnBox})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
  connect(HeaderBox, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
}

ImportFormat TImportF::Format() const {
  ImportFormat f;
  f.separator = FieldSeparator(std::max(0, SeparatorBox->currentIndex()));
  f.decimal = DecimalMark(std::max(0, DecimalBox->currentIndex()));
  f.headerLines = HeaderBox->value();
  f.xColumn = std::max(0, XColumnBox->currentIndex());
  return f;
}

void TImportF::SetFormat(const ImportFormat& format) {
  filling_ = true;
  SeparatorBox->setCurrentIndex(int(format.separator));
  DecimalBox->setCurrentIndex(int(format.decimal));
  HeaderBox->setValue(format.headerLines);
  XColumnBox->clear();
  XColumnBox->addItem(QStringLiteral("Row number"));
  XColumnBox->addItem(QStringLiteral("Column 1"));
  XColumnBox->setCurrentIndex(std::min(format.xColumn, 1));
  filling_ = false;
  UpdatePreview();
  if (format.xColumn > 1 && format.xColumn < XColumnBox->count())
    XColumnBox->setCurrentIndex(format.xColumn);
}

void TImportF::UpdatePreview() {
  if (filling_) return;
  filling_ = true;
  const ImportFormat f = Format();
  preview_ = PreviewImport(head_, f);

  // The X column list follows the columns the separator gives.
  const int choices = std::clamp(std::max(preview_.columns, f.xColumn), 1, kXChoicesMax) + 1;
  while (XColumnBox->count() > choices && XColumnBox->count() - 1 > XColumnBox->currentIndex())
    XColumnBox->removeItem(XColumnBox->count() - 1);
  while (XColumnBox->count() < choices)
    XColumnBox->addItem(QStringLiteral("Column %1").arg(XColumnBox->count()));

  Preview->clear();
  const int columns = int(preview_.titles.size());
  Preview->setColumnCount(columns);
  Preview->setRowCount(int(preview_.rows.size()));
  QStringList headings;
  for (int c = 0; c < columns; ++c) {
    const QString name = c == 0 ? QStringLiteral("X") : QStringLiteral("Y%1").arg(c);
    const QString& title = preview_.titles[c];
    headings << (title.isEmpty() ? name : name + QStringLiteral("\n") + title);
  }
  Preview->setHorizontalHeaderLabels(headings);
  // Red that stands out from the preview's own background, light or dark (4.5:1 at least).
  const bool darkBase = Preview->palette().color(QPalette::Base).lightness() < 128;
  const QColor textColour = darkBase ? QColor(255, 140, 140) : QColor(170, 0, 0);
  for (int r = 0; r < int(preview_.rows.size()); ++r) {
    const QStringList& cells = preview_.rows[size_t(r)];
    for (int c = 0; c < int(cells.size()) && c < columns; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (preview_.text[size_t(r)][size_t(c)]) {
        // Text stays in the file only: the cell will be empty.
        item->setForeground(textColour);
        QFont font = item->font();
        font.setStrikeOut(true);
        item->setFont(font);
        item->setToolTip(QStringLiteral("Not a number: this cell will be empty"));
      }
      Preview->setItem(r, c, item);
    }
  }
  // Every number shown whole: a column cut to "...." shows nothing of it.
  Preview->resizeColumnsToContents();

  QStringList notes;
  if (!preview_.problem.isEmpty()) notes << preview_.problem;
  notes << preview_.notes;
  if (preview_.textCells > 0)
    notes << QStringLiteral(
                 "Struck-out cells are not numbers and will be left empty: %1 in the "
                 "rows shown.")
                 .arg(preview_.textCells);
  const int yColumns = preview_.columns - (f.xColumn > 0 && preview_.columns >= f.xColumn);
  if (yColumns > Workspace::MaxSeries)
    notes << QStringLiteral("The table has %1 Y columns; only the first %2 can become series.")
                 .arg(yColumns)
                 .arg(Workspace::MaxSeries);
  if (!preview_.headerLines.isEmpty())
    notes << QStringLiteral("Header skipped: %1")
                 .arg(preview_.headerLines.join(QStringLiteral(" / ")).left(200));
  NoteLabel->setText(notes.join(QLatin1Char('\n')));
  OKBtn->setEnabled(preview_.problem.isEmpty());
  filling_ = false;
}

bool TImportF::ReadTable(ImportedTable& table) {
  const ImportFormat format = Format();
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::atomic<int> permille{0};
  bool ok = false;
  QString error;
  QEventLoop loop;
  std::thread worker([&] {
    ok = ReadImportTable(
        path_, format, Workspace::MaxSeries, table, error,
        [&](double share) { permille = int(share * 1000); }, &cancel);
    done = true;
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  // The box appears only when the reading takes longer than half a second.
  QProgressDialog progress(QStringLiteral("Reading %1 ...").arg(QFileInfo(path_).fileName()),
                           QStringLiteral("Cancel"), 0, 1000, this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  connect(&progress, &QProgressDialog::canceled, this, [&] { cancel = true; });
  QTimer tick;
  connect(&tick, &QTimer::timeout, this, [&] { progress.setValue(permille); });
  tick.start(50);
  progress.setValue(0);
  if (!done) loop.exec();
  worker.join();
  tick.stop();
  // Closing the box says "canceled" too; only the user's Cancel counts.
  const bool cancelled = cancel;
  progress.disconnect(this);
  progress.hide();
  if (!ok && !cancelled && !error.isEmpty()) main_.ws.prompter.Message(MsgType::Error, error, mbOK);
  return ok && !cancelled;
}

void TImportF::OKBtnClick() {
  if (!OKBtn->isEnabled()) return;
  ImportedTable table;
  if (!ReadTable(table)) return;
  MakeImportedSeries(main_.ws, path_, table, EachSeriesSideBySide);
  // The note stands over the new windows, not over the preview.
  accept();
  if (const QString note = TextCellsMessage(path_, table); !note.isEmpty())
    main_.ws.prompter.Message(MsgType::Information, note, mbOK);
}

}  // namespace zel

// Arbitrary bytes as a graph file: the reader must never crash, hang or allocate without bound;
// it either loads or reports one failure; and whatever it loads writes a file that loads again,
// after which writing and reading are stable. Each load refits the fitted series, so the
// harness loads no more often than these properties need.

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/NumText.h"
#include "engine/core/Prompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"

namespace {

using namespace zel;

// What every load leaves behind: a bounded number of series with unique numbers and no value a
// cell cannot show.
void CheckWorkspace(const Workspace& ws) {
  Check(ws.SpreadList.size() <= size_t(Workspace::MaxSeries));
  for (const Series* s : ws.SpreadList) {
    Check(s->SeriesNumber >= 1 && s->SeriesNumber <= Workspace::MaxSeries);
    Check(ws.SeriesUsed[size_t(s->SeriesNumber)]);
    int same = 0;
    for (const Series* t : ws.SpreadList)
      same += t->SeriesNumber == s->SeriesNumber;
    Check(same == 1);
    Check(s->MaxIndex >= 0 && size_t(s->MaxIndex) == s->DataList.size());
    // The cells are the master copy (a refused refit leaves the points packed): every X and Y
    // cell is empty or a number. (A fitted value beyond the range of a real shows as "INF" in
    // the YFit column.)
    for (int r = 1; r <= s->MaxIndex; ++r) {
      for (int col : {ColX, ColY}) {
        Real v = 0;
        const QString& cell = s->Cell(col, r);
        Check(cell.isEmpty() || (CheckNumber(QStringView(cell), v) && std::isfinite(v)));
      }
      // A refit reads the points back from the cells, and a cell may show a value just below
      // the missing threshold rounded above it: finite is all that holds for every point.
      const Tdata& p = s->DataList[size_t(r - 1)];
      if (p.XValid) Check(std::isfinite(p.X));
      if (p.YValid) Check(std::isfinite(p.Y));
    }
  }
  Check(ws.MaxDataIndex >= 1 && ws.MaxDataIndex <= Workspace::MaxDataIndexLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  CountingPrompter prompter;
  Workspace ws(prompter);
  const bool ok = LoadGraphFromBytes(ws, bytes, QStringLiteral("fuzz.gra"));
  Check(ok == !ws.GraReadError);
  // At most the cap box and one failure box.
  Check(prompter.messages <= 2);
  if (!ok) Check(prompter.messages >= 1);
  if (!ok) return 0;
  CheckWorkspace(ws);

  // What was loaded is a workspace like any other: its file loads, and from then on writing
  // and reading give the same bytes.
  const QByteArray once = GraphFileBytes(ws);
  CountingPrompter p2;
  Workspace again(p2);
  Check(LoadGraphFromBytes(again, once, QStringLiteral("again.gra")));
  Check(p2.messages == 0);
  CheckWorkspace(again);
  Check(again.SpreadList.size() == ws.SpreadList.size());
  const QByteArray twice = GraphFileBytes(again);
  // Loading is deterministic: when the second file is the first, loading it again would give
  // the second workspace and the same bytes once more. Only a file that changed on its way
  // through a load needs the third load to show that it is now stable.
  if (twice == once) return 0;
  CountingPrompter p3;
  Workspace third(p3);
  Check(LoadGraphFromBytes(third, twice, QStringLiteral("third.gra")));
  Check(GraphFileBytes(third) == twice);
  return 0;
}

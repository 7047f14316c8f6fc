#pragma once

#include <QAbstractTableModel>

#include "engine/data/Series.h"

namespace zel {

// The grid's view of one series: columns X, Y and YFit over the series' cell texts; the Index
// texts are the vertical header and the headings the horizontal one. No item per cell exists.
class SpreadModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit SpreadModel(Series* series, QObject* parent = nullptr);

  // The model's columns are the series' X, Y and YFit, in this order.
  static constexpr int SeriesColumn(int modelColumn) { return modelColumn + ColX; }
  static constexpr int ModelColumn(int seriesColumn) { return seriesColumn - ColX; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Puts the editor's text into the cell as typed; the edit rules check it afterwards.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The series went away with its window.
  void Detach();
  // The series grew by rows at its end (a paste); the model follows it by itself.
  void RowsAdded(int oldRows, int newRows);
  // Undo took back rows that a paste had added.
  void RowsRemoved(int oldRows, int newRows);
  void CellsChanged(int firstRow, int lastRow);
  void HeadingsChanged();

 private:
  Series* series_;
  // The row count the views know; it changes only inside the insert notification.
  int rows_ = 0;
};

}  // namespace zel

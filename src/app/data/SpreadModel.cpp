#include "app/data/SpreadModel.h"

#include "engine/data/Series.h"

namespace zel {

SpreadModel::SpreadModel(Series* series, QObject* parent)
    : QAbstractTableModel(parent), series_(series), rows_(series ? series->MaxIndex : 0) {
  if (series_) {
    series_->OnRowsAdded = [this](int a, int b) { RowsAdded(a, b); };
    series_->OnRowsRemoved = [this](int a, int b) { RowsRemoved(a, b); };
  }
}

int SpreadModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !series_ ? 0 : rows_;
}

int SpreadModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ModelColumn(ColYFit) + 1;
}

QVariant SpreadModel::data(const QModelIndex& index, int role) const {
  if (!series_ || !index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return series_->Cell(SeriesColumn(index.column()), index.row() + 1);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

bool SpreadModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!series_ || !index.isValid() || role != Qt::EditRole ||
      SeriesColumn(index.column()) == ColYFit)
    return false;
  series_->SetCell(SeriesColumn(index.column()), index.row() + 1, value.toString());
  return true;
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!series_) return {};
  if (role == Qt::DisplayRole) {
    if (orientation == Qt::Horizontal) return series_->Heading(SeriesColumn(section));
    return IndexText(section + 1);
  }
  if (role == Qt::TextAlignmentRole)
    return int((orientation == Qt::Vertical ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The fitted values are the fit's, never typed.
  if (SeriesColumn(index.column()) != ColYFit) f |= Qt::ItemIsEditable;
  return f;
}

void SpreadModel::Detach() {
  beginResetModel();
  if (series_) {
    series_->OnRowsAdded = nullptr;
    series_->OnRowsRemoved = nullptr;
  }
  series_ = nullptr;
  rows_ = 0;
  endResetModel();
}

void SpreadModel::RowsAdded(int, int newRows) {
  if (!series_ || newRows <= rows_) return;
  beginInsertRows(QModelIndex(), rows_, newRows - 1);
  rows_ = newRows;
  endInsertRows();
}

void SpreadModel::RowsRemoved(int, int newRows) {
  if (!series_ || newRows >= rows_) return;
  beginRemoveRows(QModelIndex(), newRows, rows_ - 1);
  rows_ = newRows;
  endRemoveRows();
}

void SpreadModel::CellsChanged(int firstRow, int lastRow) {
  emit dataChanged(index(firstRow - 1, ModelColumn(ColX)),
                   index(lastRow - 1, ModelColumn(ColYFit)));
}

void SpreadModel::HeadingsChanged() {
  emit headerDataChanged(Qt::Horizontal, ModelColumn(ColX), ModelColumn(ColYFit));
}

}  // namespace zel
